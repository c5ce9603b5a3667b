#include "app/CommandLine.h"

#include "app/ToolkitOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace ost {

namespace {

// The toolkit's own options: its application objects take them from the
// command line, so they are known here too, and hidden from the help.
void addToolkitOptions(QCommandLineParser& parser)
{
    for (const ToolkitOption& t : toolkitOptions()) {
        QCommandLineOption o(QString::fromLatin1(t.name));
        if (t.takesValue)
            o.setValueName(QStringLiteral("value"));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
}

// An option as typed ("--bogus", "-x=1" as "-x") and its name without dashes.
QString bareOption(const QString& argument) { return argument.section(QLatin1Char('='), 0, 0); }
QString optionName(const QString& bare) { return bare.mid(bare.startsWith(QLatin1String("--")) ? 2 : 1); }

// An unknown option as it was typed, found by its name.
QString typed(const QStringList& arguments, const QString& name)
{
    for (const QString& a : arguments.mid(1)) {
        const QString bare = bareOption(a);
        if (bare.startsWith(QLatin1Char('-')) && optionName(bare) == name)
            return bare;
    }
    return QStringLiteral("--") + name;
}

QString programName(const QStringList& arguments)
{
    const QString name = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
    return name.isEmpty() ? QStringLiteral("ostrevan") : name;
}

// Why a command line of known options does not parse, read as the parser
// reads it (an option that takes a value takes the next argument, whatever it
// is; nothing after "--" is an option): an option at the end without its
// value, or a value given to an option that takes none.
QString valueFault(const QStringList& arguments)
{
    const auto takesValue = [](const QString& name) {
        for (const ToolkitOption& t : toolkitOptions())
            if (name == QLatin1String(t.name))
                return t.takesValue;
        return false;
    };
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--"))
            break;
        if (!a.startsWith(u'-') || a == QLatin1String("-"))
            continue;
        const QString bare = bareOption(a);
        const bool valueGiven = a.contains(u'=');
        if (!takesValue(optionName(bare))) {
            if (valueGiven)
                return QStringLiteral("选项 %1 不带值 / %1 takes no value: %2").arg(bare, a);
        } else if (!valueGiven && ++i == arguments.size()) {
            return QStringLiteral("选项 %1 缺少值 / missing value after %1").arg(bare);
        }
    }
    return QStringLiteral("命令行无法读取 / the command line cannot be read");
}

// What is wrong with the values of the toolkit's options: a style, an input
// plugin or a style sheet that is not there (the toolkit would say so in
// English, and go on without it).
QStringList toolkitValueFaults(const QCommandLineParser& parser)
{
    QStringList faults;
    for (const ToolkitOption& t : toolkitOptions())
        if (t.takesValue)
            for (const QString& value : parser.values(QString::fromLatin1(t.name)))
                if (const QString problem = toolkitValueProblem(QString::fromLatin1(t.name), value); !problem.isEmpty())
                    faults << problem;
    return faults;
}

QString helpText(const QString& name)
{
    return QStringLiteral(
               "用法 / synopsis: %1 [-h | --help] [-v | --version]\n"
               "\n"
               "Ostrevan — 投注账本：记录每一笔投注，计算每个特码的盈亏，结算客户。\n"
               "A ledger for a banker's lottery bets: record every bet, see the result for every\n"
               "special number, lay off, settle every customer.\n"
               "\n"
               "选项 / options:\n"
               "  -h, --help     显示本帮助 / show this help.\n"
               "  -v, --version  显示版本 / show the version.\n"
               "\n"
               "数据文件夹 / data folder (Galdorn.db, dbProc.db, Ureg):\n"
               "  $OSTREVAN_HOME when set; else the program's own folder when it holds Galdorn.db;\n"
               "  else $XDG_DATA_HOME/Ostrevan (~/.local/share/Ostrevan).\n"
               "设置文件夹 / settings folder (Tumvec.ini, Qelvar.ini):\n"
               "  $XDG_CONFIG_HOME/Ostrevan (~/.config/Ostrevan).\n")
        .arg(name);
}

} // namespace

std::optional<int> answerOnTerminal(const QStringList& arguments, FILE* out, FILE* err)
{
    QCommandLineParser parser;
    // -platform is one option, as the toolkit reads it, not -p -l -a ….
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    addToolkitOptions(parser);
    // Every fault is said in the program's words, never in the parser's own
    // (English) error text. The program opens no file named on its command
    // line: an argument that is no option is refused as an unknown option is.
    const bool parsed = parser.parse(arguments);
    QStringList faults;
    if (!parsed && parser.unknownOptionNames().isEmpty())
        faults << valueFault(arguments);
    for (const QString& option : parser.unknownOptionNames())
        faults << QStringLiteral("未知选项 / unknown option: ") + typed(arguments, option);
    for (const QString& argument : parser.positionalArguments())
        faults << QStringLiteral("多余的参数 / unexpected argument: ") + argument;
    if (faults.isEmpty())
        faults = toolkitValueFaults(parser);
    const QString name = programName(arguments);
    if (!faults.isEmpty()) {
        for (const QString& fault : faults)
            std::fprintf(err, "%s: %s\n", qPrintable(name), qPrintable(fault));
        std::fprintf(err, "%s\n", qPrintable(QStringLiteral("用 '%1 --help' 查看可用的选项 / Try '%1 --help' for the options.")
                                                 .arg(name)));
        return kUsageExitCode;
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(helpText(name)), out);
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
