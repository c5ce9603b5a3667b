#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace ost {

std::optional<int> answerOnTerminal(const QStringList& arguments, FILE* out)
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
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("显示本帮助 / show this help."));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("显示版本 / show the version."));
    parser.addOption(help);
    parser.addOption(version);
    // Options of the toolkit's own (-platform, -style …) are left to it.
    parser.parse(arguments);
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
