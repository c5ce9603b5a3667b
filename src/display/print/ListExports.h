#pragma once
// The lists written for the operator to print or keep: the posting list as the
// main window shows it (Print.xlsx) and the recommended lay-off (Paochu.xlsx,
// or, when that workbook cannot be written or shown, a plain document
// Paochu.txt whose text also goes to the clipboard). Each is written in the data
// folder and opened with the desktop's program for it.

#include "display/print/Opener.h"
#include "workbook/Workbook.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ost {

class LedgerContext;
class PostingListModel;
struct AppState;

// The title of the message that a list could not be shown.
inline const QString kListErrorTitle = QStringLiteral("列表显示错误");

// The title of the message that a file was saved but nothing opens it.
inline const QString kSavedTitle = QStringLiteral("文件已保存");
// "文件已保存：<full path>，但没有可以打开它的程序。"
QString savedButNotOpenedText(const QString& path);
// The lay-off list left where nothing shows it, in every file written:
// "抛售列表已保存：<full path>和<full path>，也已复制到剪贴板，但没有可以打开
// 它们的程序。" ("…打开它的程序。" for one file; without the clipboard when it
// was not put there).
QString layOffNotShownText(const QStringList& paths, bool onClipboard);

// Every written list and workbook is shown through here: the desktop's program
// for it opens the file; when nothing opens it, the operator is told the file
// is saved and where (title kSavedTitle). False when it was not opened.
bool openWrittenFile(LedgerContext& ledger, const QString& path, const Opener& open);

// Writes a one-sheet list workbook under the file name in the data folder and
// opens it. When it cannot be written the operator is told the list cannot be
// shown, "列表无法显示。", and on the lines after that it was not saved and
// why, by notWrittenText() (an earlier file of that name is kept); when
// nothing opens it, where it is saved. False unless it was written and opened.
bool showListWorkbook(LedgerContext& ledger, const QString& fileName, const Sheet& sheet, const Opener& open);

// The cell of a list that shows the text: a number cell when the text is a
// number as a spreadsheet shows one ("100", "-20.5"; not "08" or "1.50"), so
// that sums over the list work; a text cell otherwise.
QVariant displayedCell(const QString& text);
// The number that text shows when displayedCell makes it a number cell.
std::optional<double> shownNumber(QStringView text);

// Row r of the posting list as shown, nine cells (r = -1 for the header row).
SheetRow postingListRow(const PostingListModel& list, int r);

// The posting list as shown, whole, in memory: the header row, then each listed
// row, nine cells; the sheet that "列表导出" writes row by row (the tests compare
// written lists with it).
Sheet postingListSheet(const PostingListModel& list);

// "列表导出(&E)": writes the posting list as shown to Print.xlsx and opens it.
// When it cannot be written or opened the operator is told and false returned;
// an earlier Print.xlsx is then kept.
bool mnuDaoChuClick(LedgerContext& ledger, const PostingListModel& list, const Opener& open);

// The two lay-off lists: against the payout limit ("打印(&P)": numbers, then the
// 平特肖 zodiacs, then one line per linked-zodiac size) and against the stake
// limit per number ("抛售列表打印(&P)": numbers only).
enum class LayOffList { Payout, PerNumber };

struct LayOffLine {
    int number = 0;  // the number 1..49, 0 for a zodiac or chain line
    QString item;    // "平特肖-" and the zodiac name, or "平特k连肖"
    qint64 amount = 0; // the amount to sell, positive
};

// The lines of a list from the amounts of the last computation, in list order.
std::vector<LayOffLine> layOffLines(const AppState& st, LayOffList list);
// Sheet1 of Paochu.xlsx: "抛出号码" | "抛出金额", then one row per line.
Sheet layOffSheet(const std::vector<LayOffLine>& lines);
// The plain document: "打印时间:" and the time, then "号码7   抛出：250元" … one a line.
QString layOffDocument(const std::vector<LayOffLine>& lines, const QDateTime& when);

// What a lay-off list ended as.
enum class ListShown { Workbook, Document, Nothing };

// "打印(&P)" / "抛售列表打印(&P)": writes Paochu.xlsx and opens it; when either
// fails, writes the document Paochu.txt (through a PendingFile, as the
// workbooks), puts its text on the clipboard and opens it. When nothing shows
// the list the operator is told where it is: the full path of each file written
// and that it is on the clipboard; when nothing could be written, that it is
// only on the clipboard. A file not written is named with its cause
// (notWrittenText) on the lines after.
ListShown printLayOff(LedgerContext& ledger, LayOffList list, const Opener& open,
                      const std::function<void(const QString&)>& toClipboard,
                      const QDateTime& when = QDateTime::currentDateTime());

} // namespace ost
