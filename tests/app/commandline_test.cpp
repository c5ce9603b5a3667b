#include "app/CommandLine.h"

#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <gtest/gtest.h>

using namespace ost;

namespace {
struct Answer {
    std::optional<int> rc;
    QString text;  // the output
    QString error; // the error output
};

QString readBack(FILE* f)
{
    std::rewind(f);
    QByteArray bytes;
    char buf[4096];
    while (const size_t n = std::fread(buf, 1, sizeof buf, f))
        bytes.append(buf, qsizetype(n));
    std::fclose(f);
    return QString::fromUtf8(bytes);
}

Answer run(const QStringList& args)
{
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    Answer a;
    a.rc = answerOnTerminal(QStringList{QStringLiteral("ostrevan")} + args, out, err);
    a.text = readBack(out);
    a.error = readBack(err);
    return a;
}
} // namespace

TEST(CommandLine, VersionAndHelpAnswerOnTheTerminal)
{
    QCoreApplication::setApplicationName(QStringLiteral("Ostrevan"));
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));

    for (const char* flag : {"--version", "-v"}) {
        const Answer a = run({QString::fromLatin1(flag)});
        EXPECT_EQ(a.rc, 0);
        EXPECT_EQ(a.text, "Ostrevan 9.8.7\n");
    }
    const Answer help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.rc, 0);
    EXPECT_TRUE(help.text.contains("OSTREVAN_HOME"));
    EXPECT_TRUE(help.text.contains("~/.config/Ostrevan"));
    EXPECT_TRUE(help.text.contains("--version"));
    // The help is the program's own, in Chinese with the English beside it:
    // none of the toolkit's English headings.
    EXPECT_TRUE(help.text.startsWith("用法 / synopsis: ostrevan [-h | --help] [-v | --version]\n"))
        << help.text.toStdString();
    EXPECT_TRUE(help.text.contains("\n选项 / options:\n  -h, --help     显示本帮助 / show this help.\n"
                                   "  -v, --version  显示版本 / show the version.\n"))
        << help.text.toStdString();
    for (const char* english : {"Usage:", "Options:", "Displays", "[options]"})
        EXPECT_FALSE(help.text.contains(QLatin1String(english))) << english;
}

// No arguments, or the toolkit's own options, start the window without a word;
// the help does not list the toolkit's options.
TEST(CommandLine, TheToolkitsOptionsStartTheWindow)
{
    const QStringList lines[] = {
        {},
        {"-platform", "offscreen"},
        {"--platform", "xcb"},
        {"-style", "fusion", "-reverse"},
        {"-style=fusion"},
        {"-display", ":6", "-geometry", "800x600", "-qwindowtitle", "x"},
    };
    for (const QStringList& args : lines) {
        const Answer a = run(args);
        EXPECT_FALSE(a.rc.has_value()) << args.join(' ').toStdString();
        EXPECT_TRUE(a.text.isEmpty()) << args.join(' ').toStdString();
        EXPECT_TRUE(a.error.isEmpty()) << a.error.toStdString();
    }
    EXPECT_FALSE(run({QStringLiteral("--help")}).text.contains("platform"));
}

// An option the program does not know, or an argument (it opens no file named
// there), is named on the error output with the hint to --help, and the
// program ends with status 2 before any window.
TEST(CommandLine, AnUnknownOptionOrAnArgumentIsNamedAndEndsTheProgram)
{
    const struct {
        QStringList args;
        const char* named;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"-x"}, "-x"},
        {{"-platform", "offscreen", "--frobnicate=3"}, "--frobnicate"},
        {{"--version", "--bogus"}, "--bogus"}, // no answer on the terminal either
        {{"foo.xlsx"}, "foo.xlsx"},
        {{"-platform", "offscreen", "jilu.xlsx"}, "jilu.xlsx"},
        {{"--version", "jilu"}, "jilu"},
        {{"--", "-style"}, "-style"}, // after "--" nothing is an option
    };
    for (const auto& c : cases) {
        const Answer a = run(c.args);
        EXPECT_EQ(a.rc, 2) << c.named;
        EXPECT_TRUE(a.text.isEmpty()) << c.named;
        EXPECT_TRUE(a.error.contains(QLatin1String(c.named))) << a.error.toStdString();
        EXPECT_TRUE(a.error.contains("ostrevan --help")) << a.error.toStdString();
    }
}

// An option without its value, a value given to an option that takes none,
// and a toolkit option's value that names nothing installed (a style, an
// input plugin) or no readable file (a style sheet) end the program with
// status 2, said in the program's words, Chinese with the English beside it,
// never in the toolkit's English; -widgetcount, whose count the toolkit would
// print in English, is not taken.
TEST(CommandLine, AFaultyValueIsSaidInTheProgramsWords)
{
    const struct {
        QStringList args;
        const char* line; // the first line of the error output
    } cases[] = {
        {{"-platform"}, "ostrevan: 选项 -platform 缺少值 / missing value after -platform"},
        {{"-reverse", "--style"}, "ostrevan: 选项 --style 缺少值 / missing value after --style"},
        {{"-display"}, "ostrevan: 选项 -display 缺少值 / missing value after -display"},
        {{"-reverse=1"}, "ostrevan: 选项 -reverse 不带值 / -reverse takes no value: -reverse=1"},
        {{"--help=3"}, "ostrevan: 选项 --help 不带值 / --help takes no value: --help=3"},
        {{"-style", "bogus"}, "ostrevan: 没有这个界面风格 / no such style: bogus（可用 / available: Windows, Fusion）"},
        {{"-stylesheet=/nonexistent/a.qss"},
         "ostrevan: 无法读取样式表文件 / cannot read the style sheet: /nonexistent/a.qss"},
        {{"-plugin", "bogus:/dev/null"}, "ostrevan: 没有这个输入插件 / no such input plugin: bogus:/dev/null（可用 / available: "},
        {{"-widgetcount"}, "ostrevan: 未知选项 / unknown option: -widgetcount"},
    };
    for (const auto& c : cases) {
        const Answer a = run(c.args);
        EXPECT_EQ(a.rc, 2) << c.line;
        EXPECT_TRUE(a.text.isEmpty()) << c.line;
        EXPECT_TRUE(a.error.startsWith(QString::fromUtf8(c.line))) << a.error.toStdString();
        EXPECT_TRUE(a.error.endsWith("用 'ostrevan --help' 查看可用的选项 / Try 'ostrevan --help' for the options.\n"))
            << a.error.toStdString();
        for (const char* english : {"Missing value", "Unexpected value", "Unknown option", "invalid style"})
            EXPECT_FALSE(a.error.contains(QLatin1String(english))) << a.error.toStdString();
    }
    // The values that are there start the window.
    for (const QStringList& args : {QStringList{"-style", "Fusion"}, QStringList{"-style=windows"}}) {
        const Answer a = run(args);
        EXPECT_FALSE(a.rc.has_value()) << a.error.toStdString();
        EXPECT_TRUE(a.error.isEmpty()) << a.error.toStdString();
    }
}
