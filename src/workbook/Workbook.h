#pragma once
// Workbooks (.xlsx): written with libxlsxwriter, read back with minizip
// (unzOpen2_64, unzReadCurrentFile) and QXmlStreamReader. A sheet is a grid of
// cells, row by row, each a text, a number, a yes/no value, a date
// (WorkbookDate) or empty (an invalid QVariant).
//
// The writer holds no more than the row it is writing (libxlsxwriter's
// constant-memory mode: texts go inline into the sheet, and each sheet into a
// temporary file beside the workbook as it is written), so a workbook of any
// size is written in the same memory.
//
// A file that is no .xlsx (no zip that holds xl/workbook.xml) is refused as
// what its bytes show it to be (an .ods, an .xls, a .csv, a web page …), never
// by a part of a workbook it lacks. The reader takes nothing on trust: a cell outside the
// sheet's bounds, an XML error (said in Chinese with the part, its line and
// column), a truncated part, a shared text that does not exist, or more
// unzipped bytes, rows or characters than its limits allow (or a cell than its
// column's bound, where the caller bounds a sheet's columns, said with what to
// do) make the workbook unreadable, with the reason, as do a number cell that holds no number (a
// word, NaN), a formula without the value it was last worked out to, an error
// value (#DIV/0!), each named by its cell with what to do, a cell whose
// reference names another row than the row it is written in, two sheets of
// one name (letter case aside) or one sheet listed twice, and a part
// packed other than by deflate (named: bzip2, LZMA …). A number cell written
// beyond the largest double ("1e400") comes back as that sign's infinity: a
// number, which the caller holds to its field's range. A number cell whose
// style shows a date or a time, and a date cell, come back as the date they
// show (WorkbookDate); a date cell whose text is no date makes the workbook
// unreadable. Sheets are read one row at a time, so nothing is sized by what a
// cell reference claims, and every XML token is bounded while it is read
// (XmlBounds.h): no text longer than a cell, nor a long run of blanks, is ever
// held, and a longer attribute, comment, instruction or tag, or elements nested
// deeper than any workbook needs, are refused at once. The shared texts cost
// their bytes and four more each; the styles a byte per cell format, and
// while they are read eight bytes per number format of the workbook's own.
//
// The workbook code stands on its own, beside the store: it includes nothing of
// the ledger, and the exchange and the printed lists write and read through it.

#include "store/FileKind.h"

#include <QDateTime>
#include <QHash>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace ost {

using SheetRow = std::vector<QVariant>;
using Sheet = std::vector<SheetRow>;

// A cell that the spreadsheet holds as a date: a number cell whose style shows
// it as a date or a time (the built-in formats 14 to 22 and 45 to 47, the East
// Asian ones 27 to 36 and 50 to 58, or a format of the workbook's own with a
// year, month, day, hour, minute or second outside its quotes and brackets, an
// elapsed [h], [mm] or [ss] among them), or a date cell (t="d", its text in
// ISO 8601). serial: its number, days from the workbook's epoch (the 1900
// date system, or 1904 where the workbook says date1904), as the number cell
// holds it; a date cell's worked out from its text. at: the date and time the
// number counts to, rounded to the second, in UTC (no local clock's change
// moves it). The 1900 system counts a 29 February 1900 that never was, as the
// spreadsheets do: below day 61 its days begin on 31 December 1899, from day
// 61 on (and below day 0) on 30 December 1899. A number cell whose date would
// fall outside the years 1 to 9999 stays a number.
//
// shows: what the cell shows of it, by its format. A date and a time of day
// (the built-in 22, a format of both; a date cell of both); a date alone (the
// other date formats, yyyy-mm-dd among them; a date cell of a day); a time of
// day alone (the built-in 18 to 21, 45 and 47, the Chinese 32 to 35, 55 and
// 56, a format of an hour, a minute or a second and no year, month or day; a
// date cell of a time), whatever day the number counts to; or an elapsed time
// (the built-in 46, [h]:mm:ss; a format with [h], [mm] or [ss] and no date),
// the hours counted on past 24.
//
// day: the day the number counts to. A day of the calendar, at's own; or, in
// the 1900 system, day 0, which the spreadsheets show as 1900-01-00, and day
// 60, their 29 February 1900: days no calendar has; or a day before the
// epoch, a negative number, which Excel shows as ##### and LibreOffice as the
// day it counts back to. Where day is not Calendar, at's date is the day the
// count reaches from the epoch (31 December 1899, 1 March 1900, or the day
// before the epoch).
struct WorkbookDate {
    enum class Shows : quint8 { DateAndTime, Date, Time, Elapsed };
    enum class Day : quint8 { Calendar, January0, February29, BeforeEpoch };
    double serial = 0;
    QDateTime at;
    Shows shows = Shows::DateAndTime;
    Day day = Day::Calendar;
    bool operator==(const WorkbookDate&) const = default;
};

// The date a cell holds; nullptr when it holds none.
inline const WorkbookDate* workbookDate(const QVariant& cell)
{
    return cell.metaType() == QMetaType::fromType<WorkbookDate>() ? static_cast<const WorkbookDate*>(cell.constData())
                                                                    : nullptr;
}

// One sheet's cells, rows and columns from 0, a row's cells before the next
// row's. The sheets of a workbook written so share nothing while their cells
// are written, so each may be filled on a thread of its own. Each call returns
// false once anything on this sheet has failed.
class WorkbookSheet {
public:
    bool number(int row, int col, double value);
    bool text(int row, int col, std::string_view utf8); // NUL-terminated
    bool boolean(int row, int col, bool value);
    bool ok() const { return ok_; }

private:
    friend class WorkbookWriter;
    explicit WorkbookSheet(void* sheet) : ws_(sheet), ok_(sheet != nullptr) {}
    void* ws_;
    bool ok_;
};

// A workbook written sheet after sheet and, within a sheet, row after row. It is
// written beside path under no name (O_TMPFILE, store/PendingFile.h) and is
// linked or renamed to path (linkat, rename), replacing the old file, only when
// close() has written it whole; one left unclosed, or by a process that ended
// meanwhile, leaves nothing, the old file kept.
class WorkbookWriter {
public:
    explicit WorkbookWriter(const QString& path);
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Starts the next sheet, named so ("Sheet<n>" when the name is empty).
    bool addSheet(const QString& name = QString());
    // Starts the next sheet and hands it out to be filled apart from the
    // writer's own cells, which go on from the sheet after it; nullptr on a
    // failure. It stays the writer's: fill it before close().
    WorkbookSheet* addSheetApart(const QString& name = QString());
    // Cells of the current sheet, rows and columns from 0; a row's cells come
    // before the next row's. Each returns false once anything has failed.
    bool number(int row, int col, double value);
    bool text(int row, int col, std::string_view utf8); // NUL-terminated
    bool boolean(int row, int col, bool value);
    // A cell by its value's type: yes/no, number or text; nothing for an
    // invalid or null value.
    bool cell(int row, int col, const QVariant& value);
    // Writes the file (workbook_close), fsyncs it and links or renames it in
    // place of the old one; false on any failure.
    bool close();
    // After a failed close(): the system's error number the file failed on
    // (0 when none is known), which notWrittenText() (WriteFailure.h) puts in
    // the operator's words: EISDIR when a folder holds the name, EACCES when
    // the folder may not be written …
    int error() const;
    // After a failed close(): whether the disk (or the user's share of it) was
    // too full to take the file.
    bool diskFull() const;

private:
    struct Book;
    std::unique_ptr<Book> book_;
};

// Writes the sheets (named "Sheet1", "Sheet2" … in order, or by names[i] where
// one is given) to path, through a WorkbookWriter: a failure never destroys the
// previous file.
// Returns false on failure, error (when given) then holding the system's
// error number, as WorkbookWriter::error().
bool writeWorkbook(const QString& path, const std::vector<Sheet>& sheets,
                   const QStringList& names = {}, int* error = nullptr);

// Reads every sheet of a workbook in sheet order; nullopt when the file is not a
// readable workbook. Cells come back as text (QString), number (double), yes/no
// (bool) or date (WorkbookDate); rows and columns keep their positions, gaps are empty QVariants. The
// tests read written workbooks back with it; the program reads sheet by sheet.
std::optional<std::vector<Sheet>> readWorkbook(const QString& path);

// A column's name as a spreadsheet shows it, "B" for column 1 (from 0), and a
// cell's, "B12" for row 11 and column 1.
QString columnName(int col);
QString cellName(int row, int col);

// The bounds of a sheet, and what one read may take.
inline constexpr int kSheetRows = 1048576;
inline constexpr int kSheetColumns = 16384;
struct WorkbookLimits {
    qint64 unzippedBytes = qint64(1) << 30; // every part read, unzipped, together
    qint64 sharedTextBytes = 64 << 20;      // the shared-text part, unzipped
    int rows = kSheetRows;                  // rows of one sheet
    int textLength = 32767;                 // characters of one cell, and of an attribute,
                                            // a comment or an instruction (at least 256);
                                            // a tag may hold sixteen times those
    int levels = 100;                       // elements open inside one another in one part
                                            // (a sheet's elements nest about ten deep)
};

// What a cell of one column of a sheet may hold: its characters at the most,
// and what a message about a cell that holds more says to do ("": nothing).
struct ColumnText {
    int length = 0;
    QString toDo;
};

// A workbook read sheet by sheet and row by row.
class WorkbookReader {
public:
    explicit WorkbookReader(QString path, WorkbookLimits limits = {});
    ~WorkbookReader();
    WorkbookReader(const WorkbookReader&) = delete;
    WorkbookReader& operator=(const WorkbookReader&) = delete;

    // Opens the file (unzOpen2_64) and reads its list of sheets, its shared texts
    // and its styles. False when it is not a readable workbook; error() says why.
    bool open();
    // The sheets' names in sheet order.
    const QStringList& sheetNames() const { return names_; }
    // How messages about a sheet (from 0) name it; by default its position and
    // name ("第2张工作表“Sheet2”").
    void describeSheet(int sheet, const QString& label);
    // The characters a cell of each column of a sheet (from 0) may hold, from
    // column A on, and of a column right of them (others); none more than the
    // limits' textLength. A cell that holds more refuses the read, named, with
    // what its column says to do. A sheet not bounded so takes textLength in
    // every cell. Call it before readAhead.
    void boundColumns(int sheet, std::vector<ColumnText> columns, ColumnText others);
    // The unzipped size a sheet's part declares, which the read does not trust:
    // a measure for progress and for telling a workbook too large.
    qint64 declaredSize(int sheet) const;
    // The unzipped bytes that reading these sheets takes, as the file declares
    // them: the parts open() read and each sheet's part. What a read is
    // refused for is what it reads; this is for telling, before the read, how
    // far past the bound a workbook lies.
    qint64 declaredBytes(const std::vector<int>& sheets) const;

    // Called with each row that holds a value (its index from 0 and its cells,
    // from column A, as wide as its last value), in order. Returning false stops.
    using RowSink = std::function<bool(int row, const SheetRow& cells)>;
    // Called as the part is read with the bytes read of it; false stops.
    using ProgressSink = std::function<bool(qint64 bytes)>;

    // Reads one sheet (from 0) to its end. False when it is unreadable (error()
    // says why) or when a sink stopped it (error() empty).
    bool readSheet(int sheet, const RowSink& onRow, const ProgressSink& progress = {});

    // Starts reading these sheets at once, each on a thread of its own with its
    // own handle on the file (unzOpen2_64 again, on the file open() found and
    // nothing put at its name since); readSheet then takes them in exactly
    // this order.
    // A sheet read ahead waits in a small queue (memory stays the same whatever
    // its size), and its caller sees the same rows, progress reports, faults and
    // stops, in the same order, as when the sheets are read one after another.
    // Call it after describeSheet.
    void readAhead(const std::vector<int>& sheets);

    const QString& error() const { return error_; }

private:
    struct Zip;
    class Part;
    struct SharedTexts;
    struct Styles;
    class SheetScan;
    struct Ahead;
    // A reader of one sheet for a thread of its own: this one's sheets and
    // texts, with a handle of its own on the file (openZip), the same file.
    WorkbookReader(const WorkbookReader& parent, int);
    // The workbook's sheets, their names and parts (targets: the relations'
    // parts by id), into names_, parts_ and labels_; the date system.
    bool readSheetList(const QHash<QString, QString>& targets);
    bool readSharedTexts();
    bool readStyles(const QString& name);
    bool readAheadSheet(const RowSink& onRow, const ProgressSink& progress);
    QString overBudget(qint64 cap) const;
    bool fail(const QString& why);

    QString path_;
    FileLook look_; // the file open() found (lstat, stat); every handle opens it alone
    WorkbookLimits limits_;
    std::unique_ptr<Zip> zip_;
    QStringList names_;
    QStringList parts_;
    QStringList labels_;
    // By sheet, what each column's cells may hold (boundColumns).
    struct SheetTexts {
        std::vector<ColumnText> columns;
        ColumnText others;
    };
    std::map<int, SheetTexts> texts_;
    std::shared_ptr<SharedTexts> shared_; // read once, then only read, also by the threads reading ahead
    std::shared_ptr<Styles> styles_;      // so too
    qint64 budgetUsed_ = 0;
    QString error_;
    std::unique_ptr<Ahead> ahead_; // stopped first, before what its threads read
};

} // namespace ost
