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
        {{"-platform"}, "-platform"},          // its value is missing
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
