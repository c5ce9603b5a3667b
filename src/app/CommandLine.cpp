#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace ost {

namespace {

// The toolkit's own options: its application objects take them from the
// command line, so they are known here too, and hidden from the help.
void addToolkitOptions(QCommandLineParser& parser)
{
    const char* withValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                               "qwindowicon", "qwindowtitle", "session", "display", "geometry", "style",
                               "stylesheet", "qmljsdebugger", "dialogs", "fontengine"};
    const char* flags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    for (const char* name : withValue) {
        QCommandLineOption o(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
    for (const char* name : flags) {
        QCommandLineOption o(QString::fromLatin1(name));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
}

// An unknown option as it was typed ("--bogus", "-x=1" as "-x"), found by its name.
QString typed(const QStringList& arguments, const QString& name)
{
    for (const QString& a : arguments.mid(1)) {
        QString bare = a.section(QLatin1Char('='), 0, 0);
        if (bare.startsWith(QLatin1Char('-')) && bare.mid(bare.startsWith(QLatin1String("--")) ? 2 : 1) == name)
            return bare;
    }
    return QStringLiteral("--") + name;
}

QString programName(const QStringList& arguments)
{
    const QString name = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
    return name.isEmpty() ? QStringLiteral("ostrevan") : name;
}

} // namespace

std::optional<int> answerOnTerminal(const QStringList& arguments, FILE* out, FILE* err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Ostrevan — 投注账本：记录每一笔投注，计算每个特码的盈亏，结算客户。\n"
        "A ledger for a banker's lottery bets: record every bet, see the result for every\n"
        "special number, lay off, settle every customer.\n"
        "\n"
        "数据文件夹 / data folder (Galdorn.db, dbProc.db, Ureg):\n"
        "  $OSTREVAN_HOME when set; else the program's own folder when it holds Galdorn.db;\n"
        "  else $XDG_DATA_HOME/Ostrevan (~/.local/share/Ostrevan).\n"
        "设置文件夹 / settings folder (Tumvec.ini, Qelvar.ini):\n"
        "  $XDG_CONFIG_HOME/Ostrevan (~/.config/Ostrevan)."));
    // -platform is one option, as the toolkit reads it, not -p -l -a ….
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("显示本帮助 / show this help."));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("显示版本 / show the version."));
    parser.addOption(help);
    parser.addOption(version);
    addToolkitOptions(parser);
    // The program opens no file named on its command line: an argument that
    // is no option is refused as an unknown option is.
    const bool parsed = parser.parse(arguments);
    if (!parsed || !parser.positionalArguments().isEmpty()) {
        const QString name = programName(arguments);
        const QStringList unknown = parser.unknownOptionNames();
        if (!parsed && unknown.isEmpty())
            std::fprintf(err, "%s: %s\n", qPrintable(name), qPrintable(parser.errorText()));
        for (const QString& option : unknown)
            std::fprintf(err, "%s: 未知选项 / unknown option: %s\n", qPrintable(name),
                         qPrintable(typed(arguments, option)));
        for (const QString& argument : parser.positionalArguments())
            std::fprintf(err, "%s: 多余的参数 / unexpected argument: %s\n", qPrintable(name), qPrintable(argument));
        std::fprintf(err, "%s\n", qPrintable(QStringLiteral("用 '%1 --help' 查看可用的选项 / Try '%1 --help' for the options.")
                                                 .arg(name)));
        return kUsageExitCode;
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), out);
        return 0;
    }
    if (parser.isSet(version)) {
        std::fprintf(out, "%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    return std::nullopt;
}

} // namespace ost
