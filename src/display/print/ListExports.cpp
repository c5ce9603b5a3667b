#include "display/print/ListExports.h"

#include "display/PostingList.h"
#include "posting/Addict.h"
#include "ledger/AppState.h"
#include "ledger/LedgerContext.h"
#include "ledger/Prompter.h"
#include "store/Store.h"
#include "store/PendingFile.h"
#include "workbook/WriteFailure.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

namespace ost {

namespace {

QString dataPath(LedgerContext& ledger, const QString& fileName)
{
    return QDir(ledger.store().folder()).filePath(fileName);
}

// A negative lay-off amount as the positive amount to sell.
qint64 sold(qint64 v) { return v == INT64_MIN ? INT64_MAX : -v; }

bool openFile(const Opener& open, const QString& path)
{
    return open && open(QUrl::fromLocalFile(path));
}

} // namespace

QString savedButNotOpenedText(const QString& path)
{
    return QStringLiteral("文件已保存：") + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) +
           QStringLiteral("，但没有可以打开它的程序。");
}

QString layOffNotShownText(const QStringList& paths, bool onClipboard)
{
    QStringList shown;
    for (const QString& path : paths)
        shown << QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    return QStringLiteral("抛售列表已保存：") + shown.join(QStringLiteral("和")) +
           (onClipboard ? QStringLiteral("，也已复制到剪贴板") : QString()) +
           (paths.size() > 1 ? QStringLiteral("，但没有可以打开它们的程序。")
                             : QStringLiteral("，但没有可以打开它的程序。"));
}

bool openWrittenFile(LedgerContext& ledger, const QString& path, const Opener& open)
{
    if (openFile(open, path))
        return true;
    ledger.prompter().message(savedButNotOpenedText(path), kSavedTitle, MsgIcon::None);
    return false;
}

std::optional<double> shownNumber(QStringView text)
{
    // A number as a spreadsheet shows it: an optional minus, then 0 or digits
    // without a leading zero, then optionally a point and digits ending in one
    // that is not zero; not "-0", and at most 15 digits, so it is held exactly.
    const auto digit = [&](qsizetype i) { return i < text.size() && text[i] >= u'0' && text[i] <= u'9'; };
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    const qsizetype first = i;
    if (!digit(i) || (text[i] == u'0' && digit(i + 1)))
        return std::nullopt;
    while (digit(i))
        ++i;
    qsizetype digits = i - first;
    if (i < text.size() && text[i] == u'.') {
        const qsizetype point = i++;
        while (digit(i))
            ++i;
        digits += i - point - 1;
        if (i == point + 1 || text[i - 1] == u'0')
            return std::nullopt;
    }
    if (i != text.size() || digits > 15 || text == QLatin1String("-0"))
        return std::nullopt;
    return text.toDouble();
}

QVariant displayedCell(const QString& text)
{
    const std::optional<double> number = shownNumber(text);
    return number ? QVariant(*number) : QVariant(text);
}

SheetRow postingListRow(const PostingListModel& list, int r)
{
    SheetRow row;
    row.reserve(kPostingListColumns);
    for (int c = 0; c < kPostingListColumns; ++c)
        row.push_back(displayedCell(list.text(r, c)));
    return row;
}

Sheet postingListSheet(const PostingListModel& list)
{
    Sheet sheet;
    for (int r = -1; r < list.rowCount(); ++r)
        sheet.push_back(postingListRow(list, r));
    return sheet;
}

namespace {
// Writes a list's workbook into the data folder through `write` (true when
// written, else the system's error number in its second argument) and opens
// it; when it could not be written the operator is told the list cannot be
// shown, that it was not saved and why: the program writes the file itself,
// so no spreadsheet program is missing.
bool showWrittenList(LedgerContext& ledger, const QString& fileName,
                     const std::function<bool(const QString& path, int* error)>& write, const Opener& open)
{
    const QString path = dataPath(ledger, fileName);
    int error = 0;
    if (!write(path, &error)) {
        ledger.prompter().message(QStringLiteral("列表无法显示。\n")
                                      + notWrittenText(QStringLiteral("列表"), {{path, error}}),
                                  kListErrorTitle, MsgIcon::None);
        return false;
    }
    return openWrittenFile(ledger, path, open);
}

// The posting list as shown, written row by row as its pages are read: the
// workbook holds no more than the row it writes, whatever the list's length.
bool writePostingList(const QString& path, const PostingListModel& list, int* error)
{
    WorkbookWriter out(path);
    out.addSheet();
    for (int r = -1; r < list.rowCount(); ++r) {
        const SheetRow row = postingListRow(list, r);
        for (std::size_t c = 0; c < row.size(); ++c)
            out.cell(r + 1, int(c), row[c]);
    }
    const bool written = out.close();
    *error = written ? 0 : out.error();
    return written;
}
} // namespace

bool showListWorkbook(LedgerContext& ledger, const QString& fileName, const Sheet& sheet, const Opener& open)
{
    return showWrittenList(
        ledger, fileName, [&](const QString& path, int* error) { return writeWorkbook(path, {sheet}, {}, error); },
        open);
}

bool mnuDaoChuClick(LedgerContext& ledger, const PostingListModel& list, const Opener& open)
{
    return showWrittenList(ledger, QStringLiteral("Print.xlsx"),
                           [&](const QString& path, int* error) { return writePostingList(path, list, error); },
                           open);
}

std::vector<LayOffLine> layOffLines(const AppState& st, LayOffList list)
{
    std::vector<LayOffLine> lines;
    const Exposure& e = st.exp;
    for (int n = 1; n <= 49; ++n) {
        const qint64 v = list == LayOffList::Payout ? e.MaiJinE[n] : e.MaiJinEPer[n];
        if (v < 0)
            lines.push_back({n, QString::number(n), sold(v)});
    }
    if (list == LayOffList::PerNumber)
        return lines;
    for (int s = 1; s <= 12; ++s)
        if (e.MaiPtx[s] > 0)
            lines.push_back({0, QStringLiteral("平特肖-") + st.SxName[s], e.MaiPtx[s]});
    for (int k = 2; k <= 4; ++k)
        if (e.MaiPtlxSum[k] < 0)
            lines.push_back({0, QStringLiteral("平特%1连肖").arg(k), sold(e.MaiPtlxSum[k])});
    return lines;
}

Sheet layOffSheet(const std::vector<LayOffLine>& lines)
{
    Sheet sheet{{QStringLiteral("抛出号码"), QStringLiteral("抛出金额")}};
    for (const LayOffLine& l : lines)
        sheet.push_back({l.number > 0 ? QVariant(l.number) : QVariant(l.item), QVariant(l.amount)});
    return sheet;
}

QString layOffDocument(const std::vector<LayOffLine>& lines, const QDateTime& when)
{
    QString text = QStringLiteral("打印时间:") + betTimeText(when) + u'\n';
    for (const LayOffLine& l : lines)
        text += (l.number > 0 ? QStringLiteral("号码") + l.item : l.item) + QStringLiteral("   抛出：") +
                QString::number(l.amount) + QStringLiteral("元\n");
    return text;
}

ListShown printLayOff(LedgerContext& ledger, LayOffList list, const Opener& open,
                      const std::function<void(const QString&)>& toClipboard, const QDateTime& when)
{
    const std::vector<LayOffLine> lines = layOffLines(ledger.state(), list);
    const QString book = dataPath(ledger, QStringLiteral("Paochu.xlsx"));
    int bookError = 0;
    const bool bookWritten = writeWorkbook(book, {layOffSheet(lines)}, {}, &bookError);
    if (bookWritten && openFile(open, book))
        return ListShown::Workbook;

    // The same list as a plain document, also left on the clipboard.
    const QString text = layOffDocument(lines, when);
    if (toClipboard)
        toClipboard(text);
    const QString doc = dataPath(ledger, QStringLiteral("Paochu.txt"));
    int docError = 0;
    const bool written = writeFileWhole(doc, text.toUtf8(), &docError);
    if (written && openFile(open, doc))
        return ListShown::Document;
    // Nothing shows the list: the operator is told where it is saved (every
    // file written), and why a file was not written.
    const bool onClipboard = bool(toClipboard);
    QStringList saved;
    std::vector<NotWritten> failed;
    if (bookWritten)
        saved << book;
    else
        failed.push_back({book, bookError});
    if (written)
        saved << doc;
    else
        failed.push_back({doc, docError});
    const QString why = failed.empty() ? QString() : u'\n' + notWrittenText(QStringLiteral("抛售列表"), failed);
    if (!saved.isEmpty())
        ledger.prompter().message(layOffNotShownText(saved, onClipboard) + why, kSavedTitle, MsgIcon::None);
    else
        ledger.prompter().message(QStringLiteral("抛售列表无法显示") +
                                      (onClipboard ? QStringLiteral("，已复制到剪贴板。") : QStringLiteral("。")) + why,
                                  kListErrorTitle, MsgIcon::None);
    return ListShown::Nothing;
}

} // namespace ost
