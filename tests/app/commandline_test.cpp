#include "app/CommandLine.h"

#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <gtest/gtest.h>

using namespace ost;

namespace {
struct Answer {
    std::optional<int> rc;
    QString text;
};

Answer run(const QStringList& args)
{
    FILE* out = std::tmpfile();
    Answer a;
    a.rc = answerOnTerminal(QStringList{QStringLiteral("ostrevan")} + args, out);
    std::rewind(out);
    QByteArray bytes;
    char buf[4096];
    while (const size_t n = std::fread(buf, 1, sizeof buf, out))
        bytes.append(buf, qsizetype(n));
    std::fclose(out);
    a.text = QString::fromUtf8(bytes);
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

TEST(CommandLine, OtherArgumentsStartTheWindow)
{
    EXPECT_FALSE(run({}).rc.has_value());
    EXPECT_FALSE(run({QStringLiteral("-platform"), QStringLiteral("offscreen")}).rc.has_value());
    EXPECT_TRUE(run({QStringLiteral("-platform"), QStringLiteral("offscreen")}).text.isEmpty());
}
