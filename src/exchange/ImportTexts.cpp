#include "exchange/ImportTexts.h"

namespace ost {

namespace {

QString megabytes(qint64 bytes) { return QString::number((bytes + (1 << 20) - 1) >> 20); }

// A cell's text as a message quotes it: on one line, and cut short.
QString quoted(const QString& text)
{
    const QString line = text.simplified();
    return line.size() > 30 ? line.left(30) + u'…' : line;
}

// The posting list's copy, never imported: where its rows are not the
// journal's, that edits made there are lost, and where to make them.
QString listCopyText(const ListCopy& copy)
{
    const QString made = QStringLiteral("下注列表由导入的下注记录重新生成，要修改下注，请改在下注记录和各种下注数据的工作表中。");
    if (!copy.unreadable.isEmpty())
        return QStringLiteral("\n\n%1是下注列表的副本，没有导入，也无法与下注记录核对：%2。%3")
            .arg(copy.sheet, copy.unreadable, made);
    if (copy.rows == 0)
        return QString();
    return QStringLiteral("\n\n%1是下注列表的副本，没有导入：其中有%2行与导入的下注记录不符，第一行是第%3行。%4")
        .arg(copy.sheet)
        .arg(copy.rows)
        .arg(copy.firstRow)
        .arg(made);
}

} // namespace

QString refusedText(const QString& why)
{
    QString reason = why;
    while (reason.endsWith(u'。') || reason.endsWith(u'.'))
        reason.chop(1);
    return QStringLiteral("所选文件无法导入：%1。\n\n没有导入任何数据。").arg(reason);
}

// A spreadsheet program's save (Calc, Gnumeric) takes about 1.5 times the
// bytes a posting takes in the export: the bound comes at about 120 000
// postings, not 180 000.
QString tooLargeText(qint64 bytes)
{
    return QStringLiteral("解压后的数据有%1 MB，超过%2 MB的上限；用电子表格软件保存过的工作簿比本软件导出的大一半左右，"
                          "约12万笔下注就会超过这一上限")
        .arg(megabytes(bytes), megabytes(kImportBytes));
}

QString straySheetsText(const std::vector<StraySheet>& sheets)
{
    QStringList held;
    for (const StraySheet& stray : sheets)
        held << QStringLiteral("%1有%2行数据").arg(stray.sheet).arg(stray.rows);
    // The kinds of postings' sheets, and apart from them the sheet of how each
    // posting was made, which the export writes and an operator may rename.
    QStringList names(sheetContents().begin(), sheetContents().end());
    const QString kept = names.takeAt(kKeptSheetTable - 1);
    const QString last = names.takeLast();
    const bool one = sheets.size() == 1;
    const QString it = one ? QStringLiteral("它") : QStringLiteral("其中一张");
    const QString that = one ? QStringLiteral("它") : QStringLiteral("那张工作表");
    return QStringLiteral("%1，但%2的名称不是任何一种下注数据的名称，无法确定该导入到哪里：如果%3是某种下注数据，"
                          "请把%4改名为该数据的名称（%5或%6）；如果%3是本软件导出的下注方式，请把%4改名为“%7”或“%8”；"
                          "否则请删除%9")
        .arg(held.join(QStringLiteral("，")), one ? QStringLiteral("它") : QStringLiteral("它们"), it, that,
             names.join(QStringLiteral("、")), last, kept, exchangeSheetTables()[kKeptSheetTable - 1],
             one ? QStringLiteral("这张工作表") : QStringLiteral("这些工作表"));
}

QString keptTextToDo()
{
    return QStringLiteral("请改回导出时的内容，或删除这一行（这笔下注修改金额时将由它的下注记录读回）");
}

QString appendedText(const AppendResult& result)
{
    // Rows of the tables of the postings: what is kept of how each was made aside.
    int rows = 0;
    for (int k = 0; k < kExchangeTables; ++k)
        rows += k + 1 == kKeptSheetTable ? 0 : result.rows[std::size_t(k)];
    QString text = QStringLiteral("已导入%1行下注数据。").arg(rows);
    if (!result.placed.empty())
        text += QStringLiteral("\n");
    for (const PlacedSheet& placed : result.placed)
        text += QStringLiteral("\n%1的名称不是任何一种下注数据的名称，按位置当作%2导入了%3行。")
                    .arg(placed.sheet, sheetContents()[std::size_t(placed.tableNo - 1)])
                    .arg(placed.rows);
    if (result.unjournaled > 0)
        text += QStringLiteral("\n\n有%1行下注金额没有同一时间、同一用户名的下注记录：这些下注计入统计和结算，"
                               "但下注列表中不显示。")
                    .arg(result.unjournaled);
    if (!result.oddTimes.empty())
        text += QStringLiteral("\n");
    for (const OddTimes& odd : result.oddTimes)
        text += QStringLiteral("\n%1有%2行的时间不是本软件的格式，第一行是第%3行的“%4”。")
                    .arg(odd.sheet)
                    .arg(odd.rows)
                    .arg(odd.firstRow)
                    .arg(quoted(odd.first));
    if (!result.oddTimes.empty())
        text += QStringLiteral("\n本软件的时间格式是“年-月-日 时:分:秒”（如2026-03-01 09:00:14）；"
                               "一笔下注的各行靠相同的时间和用户名相连，时间不同的行对不上。");
    text += listCopyText(result.listCopy);
    if (!result.ptlSheet && result.ptlJournal > 0)
        text += QStringLiteral("\n\n该文件没有%1工作表（%2），导入的%3行%1下注记录没有下注金额，不计入统计和结算。")
                    .arg(sheetContents()[kPtlTable - 1], exchangeSheetTables()[kPtlTable - 1])
                    .arg(result.ptlJournal);
    return text;
}

} // namespace ost
