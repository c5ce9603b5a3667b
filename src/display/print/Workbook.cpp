/*
 * Writes and reads .xlsx workbooks. WorkbookWriter streams cells through libxlsxwriter in
 * constant-memory mode into a temporary file beside the target, and renames it over the target
 * only when close() finds that every step succeeded, so a failed or abandoned write leaves an
 * earlier file as it was. WorkbookReader's open() maps the workbook's relationships to sheet parts
 * and loads the shared texts. readSheet() then unzips one sheet piece by piece into an XML reader
 * and hands each completed row to a sink. Each part read counts against its own cap and against a
 * budget shared by the whole reader, and the first error found is kept as the message.
 */
#include "display/print/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <cmath>
#include <cstdio>
#include <minizip/unzip.h>
#include <xlsxwriter.h>

namespace ost {

// A writer's whole state. ok becomes true only once the workbook exists; once any step fails it
// stays false, and that also makes close() discard the temporary file.
struct WorkbookWriter::Book {
    QString path, tmp;
    // Held in the Book because options.tmpdir points into these bytes when the workbook is
    // created.
    QByteArray tmpDir;
    lxw_workbook* wb = nullptr;
    lxw_worksheet* ws = nullptr;
    bool ok = false;

    // Folds a libxlsxwriter result into ok. False stays false, so after the first failed call
    // every later check returns false, even when that call itself succeeded.
    bool check(lxw_error err)
    {
        ok = ok && err == LXW_NO_ERROR;
        return ok;
    }
};

// The workbook is started at path + ".tmp.xlsx", never at path itself, and a stale temporary file
// from an earlier attempt is removed first. When workbook_new_opt fails, ok stays false, so every
// later call fails and close() returns false.
WorkbookWriter::WorkbookWriter(const QString& path) : book_(std::make_unique<Book>())
{
    Book& b = *book_;
    b.path = path;
    b.tmp = path + QStringLiteral(".tmp.xlsx");
    QFile::remove(b.tmp);
    // The sheets' temporary files go beside the workbook, not into a /tmp that
    // may be held in memory.
    b.tmpDir = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options{};
    // In constant-memory mode libxlsxwriter flushes each row once a later one starts, so cells
    // must arrive row by row in ascending order, as writeWorkbook and the callers write them.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = b.tmpDir.data();
    options.use_zip64 = LXW_TRUE; // parts beyond 4 GB
    b.wb = workbook_new_opt(QFile::encodeName(b.tmp).constData(), &options);
    b.ok = b.wb != nullptr;
}

// A writer dropped without close() is closed with ok forced false, so the temporary file is
// removed and the file at path is left untouched.
WorkbookWriter::~WorkbookWriter()
{
    if (book_->wb) { // never closed: nothing of it stays
        book_->ok = false;
        close();
    }
}

// Later cells always go to the sheet added last. An empty name lets libxlsxwriter choose its
// default sheet name.
bool WorkbookWriter::addSheet(const QString& name)
{
    Book& b = *book_;
    if (!b.ok)
        return false;
    const QByteArray n = name.toUtf8();
    b.ws = workbook_add_worksheet(b.wb, n.isEmpty() ? nullptr : n.constData());
    b.ok = b.ws != nullptr;
    return b.ok;
}

// False when no sheet was added, after an earlier failure, or when libxlsxwriter rejects the
// write; the row and column are cast as given.
bool WorkbookWriter::number(int row, int col, double value)
{
    Book& b = *book_;
    return b.ok && b.ws && b.check(worksheet_write_number(b.ws, lxw_row_t(row), lxw_col_t(col), value, nullptr));
}

bool WorkbookWriter::text(int row, int col, std::string_view utf8)
{
    Book& b = *book_;
    return b.ok && b.ws
        && b.check(worksheet_write_string(b.ws, lxw_row_t(row), lxw_col_t(col), utf8.data(), nullptr));
}

bool WorkbookWriter::boolean(int row, int col, bool value)
{
    Book& b = *book_;
    return b.ok && b.ws && b.check(worksheet_write_boolean(b.ws, lxw_row_t(row), lxw_col_t(col), value, nullptr));
}

bool WorkbookWriter::cell(int row, int col, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return book_->ok;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return boolean(row, col, v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return number(row, col, v.toDouble());
    default: {
        const QByteArray utf8 = v.toString().toUtf8();
        return text(row, col, std::string_view(utf8.constData(), std::size_t(utf8.size())));
    }
    }
}

// False when the writer was already closed or when any step failed. A workbook with no sheet gets
// an empty one before libxlsxwriter closes it.
bool WorkbookWriter::close()
{
    Book& b = *book_;
    if (!b.wb)
        return false;
    if (b.ok && !b.ws)
        b.ok = workbook_add_worksheet(b.wb, nullptr) != nullptr; // a workbook has a sheet
    b.check(workbook_close(b.wb));
    // Cleared so that a second close() returns false and the destructor does not close the
    // workbook again.
    b.wb = nullptr;
    b.ws = nullptr;
    // Replace the old file only now that the new one is complete, in one step:
    // the old one stays whole until the new one takes its name.
    if (!b.ok || std::rename(QFile::encodeName(b.tmp).constData(), QFile::encodeName(b.path).constData()) != 0) {
        QFile::remove(b.tmp);
        b.ok = false;
    }
    return b.ok;
}

// Sheet k takes names[k] when that name exists, otherwise libxlsxwriter's default name. Cells go
// out row by row, left to right, as constant-memory mode needs. Single writes are not checked,
// because the sticky ok flag carries any failure into close(), whose result is returned. An empty
// sheets vector still yields a workbook with one empty sheet.
bool writeWorkbook(const QString& path, const std::vector<Sheet>& sheets, const QStringList& names)
{
    WorkbookWriter out(path);
    for (std::size_t k = 0; k < sheets.size(); ++k) {
        out.addSheet(k < std::size_t(names.size()) ? names[int(k)] : QString());
        for (std::size_t r = 0; r < sheets[k].size(); ++r)
            for (std::size_t c = 0; c < sheets[k][r].size(); ++c)
                out.cell(int(r), int(c), sheets[k][r][c]);
    }
    return out.close();
}

namespace {

// Whole megabytes, rounded down: 16 << 20 gives "16", and 1.5 MB gives "1".
QString megabytes(qint64 bytes) { return QString::number(bytes >> 20); }

// "B12" -> row 11, column 1 (from 0). False for anything but one to three
// letters and one to seven digits naming a cell inside a sheet's bounds.
bool cellRef(QStringView ref, int& row, int& col)
{
    int i = 0;
    int c = 0;
    // Letters count in bijective base 26, upper or lower case: "AB" gives 1 * 26 + 2 = 28, the
    // 28th column.
    for (; i < ref.size() && i < 3; ++i) {
        const char16_t ch = ref[i].unicode();
        if (ch >= u'a' && ch <= u'z')
            c = c * 26 + (ch - u'a' + 1);
        else if (ch >= u'A' && ch <= u'Z')
            c = c * 26 + (ch - u'A' + 1);
        else
            break;
    }
    // Rejects no letters ("12"), no digits ("B"), a column past kSheetColumns, or more than seven
    // digits, which also keeps r within int. A fourth letter is caught below as a non-digit.
    if (i == 0 || i == ref.size() || c > kSheetColumns || ref.size() - i > 7)
        return false;
    int r = 0;
    for (; i < ref.size(); ++i) {
        const char16_t ch = ref[i].unicode();
        if (ch < u'0' || ch > u'9')
            return false;
        r = r * 10 + (ch - u'0');
    }
    // "A0" is refused. Leading zeros pass, so "B012" names the same cell as "B12".
    if (r < 1 || r > kSheetRows)
        return false;
    row = r - 1;
    col = c - 1;
    return true;
}

// The inverse of cellRef, used for messages. For column 27, c = 28 gives 'B' from (28 - 1) % 26 =
// 1, then c = 27 / 26 = 1 prepends 'A', making "AB"; row 0 is shown as "1".
QString cellName(int row, int col)
{
    QString letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

// A relationship target is relative to xl/, where workbook.xml sits, unless it starts with '/',
// which counts from the package root. cleanPath folds "." and "..". Both "worksheets/sheet1.xml"
// and "/xl/worksheets/sheet1.xml" become "xl/worksheets/sheet1.xml", the form that open() compares
// for duplicates.
QString resolveTarget(const QString& target)
{
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(QStringLiteral("xl/") + target);
}

} // namespace

// Owns the minizip handle, so it is closed on every early return from open() and when the reader
// is destroyed.
struct WorkbookReader::Zip {
    unzFile file = nullptr;
    ~Zip()
    {
        if (file)
            unzClose(file);
    }
};

// One part of the workbook, unzipped piece by piece into an XML reader; its
// bytes count against the part's own cap and the whole read's budget.
class WorkbookReader::Part {
public:
    Part(WorkbookReader& reader, QString name, qint64 cap, ProgressSink progress = {})
        : r_(reader), name_(std::move(name)), cap_(cap), progress_(std::move(progress))
    {
    }
    // Closes an entry still open, as after a stop by the progress sink or an error. The zip handle
    // has a single current entry, so only one Part may be open at a time.
    ~Part()
    {
        if (open_)
            unzCloseCurrentFile(r_.zip_->file);
    }
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    // False (the reader's error set) when the part is missing.
    bool open()
    {
        const QByteArray n = name_.toUtf8();
        if (unzLocateFile(r_.zip_->file, n.constData(), 0) != UNZ_OK
            || unzOpenCurrentFile(r_.zip_->file) != UNZ_OK)
            return r_.fail(QStringLiteral("缺少%1").arg(name_));
        open_ = true;
        return true;
    }

    // The next token. False at the document's end, on a fault (the reader's
    // error set) or when the progress sink stopped the read (stopped()).
    bool next()
    {
        // The XML reader is fed only when it runs dry. PrematureEndOfDocumentError is recoverable,
        // so once feed() adds a piece the same readNext() is tried again. When no bytes remain and
        // the document is unfinished, the part is reported incomplete, unless the sink stopped the
        // read or an error is already set.
        for (;;) {
            xml.readNext();
            if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                if (!feed()) {
                    if (!stopped_ && r_.error_.isEmpty())
                        r_.fail(QStringLiteral("%1的内容不完整").arg(name_));
                    return false;
                }
                continue;
            }
            if (xml.hasError())
                return r_.fail(QStringLiteral("%1的XML内容有误（第%2行：%3）")
                                   .arg(name_)
                                   .arg(xml.lineNumber())
                                   .arg(xml.errorString()));
            // next() returns false both at the document's end and on an error; callers tell the
            // two apart by error_ after their loops.
            return !xml.atEnd();
        }
    }

    // After the document's end: the part's checksum.
    bool finish()
    {
        // Cleared before closing, so the destructor never closes the entry a second time, even
        // when the close fails. minizip verifies the checksum here only for an entry read to its
        // end.
        open_ = false;
        if (unzCloseCurrentFile(r_.zip_->file) != UNZ_OK)
            return r_.fail(QStringLiteral("%1的压缩数据已损坏").arg(name_));
        return true;
    }

    bool stopped() const { return stopped_; }
    bool isStart(const char* tag) const { return xml.isStartElement() && localName() == QLatin1String(tag); }
    bool isEnd(const char* tag) const { return xml.isEndElement() && localName() == QLatin1String(tag); }
    // The element's name without its prefix, also where the reader does not
    // resolve namespaces (a sheet's elements are known by their names alone).
    QStringView localName() const
    {
        const QStringView name = xml.name();
        const qsizetype colon = name.lastIndexOf(u':');
        return colon < 0 ? name : name.mid(colon + 1);
    }
    // Looks the attribute up by its qualified name, which suits unprefixed attributes such as r,
    // t, Id, Target and name.
    QString attribute(const char* name) const { return xml.attributes().value(QLatin1String(name)).toString(); }

    QXmlStreamReader xml;

private:
    // Reads up to 64 KiB of the unzipped entry. The bytes are counted before blanks are cut,
    // against both the part's cap and the reader-wide budget, so many moderate parts cannot
    // together pass unzippedBytes. The message names the smaller of the two limits. The sink sees
    // the part's bytes so far and stops the read by returning false.
    bool feed()
    {
        char buf[65536];
        const int n = unzReadCurrentFile(r_.zip_->file, buf, sizeof buf);
        if (n < 0)
            return r_.fail(QStringLiteral("%1的压缩数据已损坏").arg(name_));
        if (n == 0)
            return false;
        bytes_ += n;
        r_.budgetUsed_ += n;
        if (bytes_ > cap_ || r_.budgetUsed_ > r_.limits_.unzippedBytes)
            return r_.fail(QStringLiteral("解压后的数据超过%1 MB")
                               .arg(megabytes(std::min(cap_, r_.limits_.unzippedBytes))));
        xml.addData(withoutLongBlanks(buf, n));
        if (progress_ && !progress_(bytes_)) {
            stopped_ = true;
            return false;
        }
        return true;
    }

    // The bytes with every run of blanks between the XML's marks cut to one
    // character more than a cell's text may hold: a text holding such a run is
    // too long either way, and blanks anywhere else mean the same however many
    // there are. So blanks cost the XML reader nothing, however many a part holds.
    QByteArray withoutLongBlanks(const char* bytes, int n)
    {
        // keep is the longest run of blanks passed on: with a textLength of 10, a run of 25 blanks
        // comes through as 11, still one too many for any value's length check.
        const qint64 keep = qint64(r_.limits_.textLength) + 1;
        QByteArray out(n, Qt::Uninitialized);
        char* to = out.data();
        for (int i = 0; i < n; ++i) {
            const char ch = bytes[i];
            if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') {
                // blankRun_ is compared before it is incremented, so the first keep blanks of a
                // run are copied and the rest dropped. A run split over two pieces is cut at the
                // same point.
                if (blankRun_++ >= keep)
                    continue;
            } else {
                blankRun_ = 0;
            }
            *to++ = ch;
        }
        out.truncate(int(to - out.data()));
        return out;
    }

    WorkbookReader& r_;
    QString name_;
    qint64 cap_;
    qint64 blankRun_ = 0; // blanks just read, across pieces
    ProgressSink progress_;
    // Unzipped bytes of this part, counted before blanks are cut; cap_ limits this total and the
    // progress sink receives it.
    qint64 bytes_ = 0;
    bool open_ = false;
    bool stopped_ = false;
};

WorkbookReader::WorkbookReader(QString path, WorkbookLimits limits)
    : path_(std::move(path)), limits_(limits)
{
}

WorkbookReader::~WorkbookReader() = default;

// Keeps only the first message, so the errors that follow from it do not hide its cause. It always
// returns false, so callers can return fail(...).
bool WorkbookReader::fail(const QString& why)
{
    if (error_.isEmpty())
        error_ = why;
    return false;
}

// Replaces the label used in this sheet's error messages; an index outside the sheets found by
// open() is ignored.
void WorkbookReader::describeSheet(int sheet, const QString& label)
{
    if (sheet >= 0 && sheet < labels_.size())
        labels_[sheet] = label;
}

// The unzipped size that the zip directory states for a sheet's part, not checked against the
// content and capped at unzippedBytes. It is 0 before open(), for an unknown sheet, or when the
// entry cannot be found.
qint64 WorkbookReader::declaredSize(int sheet) const
{
    if (!zip_ || sheet < 0 || sheet >= parts_.size())
        return 0;
    unz_file_info64 info;
    if (unzLocateFile(zip_->file, parts_[sheet].toUtf8().constData(), 0) != UNZ_OK
        || unzGetCurrentFileInfo64(zip_->file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return 0;
    return qint64(std::min<quint64>(info.uncompressed_size, quint64(limits_.unzippedBytes)));
}

bool WorkbookReader::open()
{
    const QString notAWorkbook = QStringLiteral("不是可以读取的EXCEL表格（.xlsx）");
    zip_ = std::make_unique<Zip>();
    zip_->file = unzOpen64(QFile::encodeName(path_).constData());
    if (!zip_->file)
        return fail(notAWorkbook);
    const qint64 listCap = 16 << 20;

    QHash<QString, QString> targets;
    {
        Part rels(*this, QStringLiteral("xl/_rels/workbook.xml.rels"), listCap);
        if (!rels.open())
            return false;
        while (rels.next())
            if (rels.isStart("Relationship"))
                targets.insert(rels.attribute("Id"), rels.attribute("Target"));
        // The loop ends the same way at the end and on an error, so error_ is checked before
        // finish() verifies the checksum.
        if (!error_.isEmpty() || !rels.finish())
            return false;
    }
    {
        Part book(*this, QStringLiteral("xl/workbook.xml"), listCap);
        if (!book.open())
            return false;
        QSet<QString> seenNames, seenParts;
        while (book.next()) {
            if (!book.isStart("sheet"))
                continue;
            QString rid;
            // The sheet's relationship id carries a namespace prefix, so it is matched by its
            // local name instead of through attribute().
            for (const auto& a : book.xml.attributes())
                if (a.name() == QLatin1String("id"))
                    rid = a.value().toString();
            const QString name = book.attribute("name");
            const QString target = targets.value(rid);
            // A sheet whose id has no relationship, or that has no id at all, fails the whole
            // open. names_.size() + 1 is this sheet's 1-based position.
            if (target.isEmpty())
                return fail(QStringLiteral("第%1张工作表“%2”没有内容").arg(names_.size() + 1).arg(name));
            const QString part = resolveTarget(target);
            // One sheet listed twice would bring its rows twice.
            if (seenNames.contains(name.toCaseFolded()) || seenParts.contains(part))
                return fail(QStringLiteral("第%1张工作表“%2”重复").arg(names_.size() + 1).arg(name));
            // Names are compared case-folded, so "Sheet1" and "SHEET1" count as the same sheet.
            seenNames.insert(name.toCaseFolded());
            seenParts.insert(part);
            names_ << name;
            parts_ << part;
            // The default label, 1-based: the second sheet, named Data, is 第2张工作表“Data”.
            labels_ << QStringLiteral("第%1张工作表“%2”").arg(names_.size()).arg(name);
        }
        if (!error_.isEmpty() || !book.finish())
            return false;
    }
    return readSharedTexts();
}

// Fills shared_ in file order, so a cell's index finds its text. Each si item's text is all its t
// runs joined, rich-text runs included, with reading guides left out. sharedTooLong_ runs in
// parallel, one flag per item.
bool WorkbookReader::readSharedTexts()
{
    const QString name = QStringLiteral("xl/sharedStrings.xml");
    if (unzLocateFile(zip_->file, name.toUtf8().constData(), 0) != UNZ_OK)
        return true; // a workbook without shared texts; no cell may then refer to one
    Part part(*this, name, limits_.sharedTextBytes);
    if (!part.open())
        return false;
    QString text;
    bool tooLong = false, inText = false;
    int phonetic = 0; // inside a reading guide, which is not the cell's text
    while (part.next()) {
        if (part.isStart("si")) {
            text.clear();
            tooLong = false;
        } else if (part.isStart("rPh")) {
            ++phonetic;
        } else if (part.isEnd("rPh")) {
            --phonetic;
        } else if (part.isStart("t")) {
            inText = phonetic == 0;
        } else if (part.isEnd("t")) {
            inText = false;
        } else if (inText && part.xml.isCharacters() && !tooLong) {
            // A text longer than any cell may hold is only marked, never kept.
            if (text.size() + part.xml.text().size() > limits_.textLength) {
                tooLong = true;
                text.clear();
            } else {
                text += part.xml.text();
            }
        } else if (part.isEnd("si")) {
            // A too-long text is pushed as an empty text with its flag set, so later indices keep
            // their places. It fails only if a cell refers to it.
            shared_.push_back(text);
            sharedTooLong_.push_back(tooLong);
        }
    }
    return error_.isEmpty() && part.finish();
}

// Calls onRow with each row that holds a value, in ascending order, with cells at their column
// indices. Rows are handed on complete, because cells must come in non-decreasing row order.
// Returns false on an error, when onRow returns false, or when the progress sink stops; only an
// error sets the message.
bool WorkbookReader::readSheet(int sheet, const RowSink& onRow, const ProgressSink& progress)
{
    if (!zip_ || sheet < 0 || sheet >= parts_.size())
        return fail(QStringLiteral("没有第%1张工作表").arg(sheet + 1));
    const QString& sheetName = labels_[sheet];
    // The budget already used by the lists, the shared texts and earlier sheets counts against
    // this sheet too.
    Part part(*this, parts_[sheet], limits_.unzippedBytes, progress);
    if (!part.open())
        return false;
    // Without namespace processing, names keep their prefix; localName() strips it.
    part.xml.setNamespaceProcessing(false); // faster; cells are known by their names alone
    const auto cellFault = [&](int row, int col, const QString& what) {
        return fail(QStringLiteral("%1的单元格%2%3").arg(sheetName, cellName(row, col), what));
    };

    SheetRow cells;
    int current = -1;    // the row being gathered
    int rowElement = -1; // the row element being read
    // The position of the cell being read, 0-based. col starts at -1, so a cell without r in a new
    // row element lands in column 0.
    int row = 0, col = -1;
    QString type, raw;
    bool inCell = false, inValue = false, haveValue = false, stoppedBySink = false;
    int phonetic = 0; // depth inside reading guides of an inline text

    // A cell's text as its value.
    const auto value = [&](QVariant& v) {
        // Reads the raw text by the cell's t attribute. "s" is an index into the shared texts, "b"
        // allows only 0 or 1, "str", "inlineStr" and "d" stay as text, and none or "n" must be a
        // finite number. Any other type is an error.
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int index = raw.trimmed().toInt(&ok);
            if (!ok || index < 0 || std::size_t(index) >= shared_.size())
                return cellFault(row, col, QStringLiteral("引用的共享文本不存在"));
            if (sharedTooLong_[std::size_t(index)])
                return cellFault(row, col, QStringLiteral("的文字超过%1个字符").arg(limits_.textLength));
            v = shared_[std::size_t(index)];
        } else if (type == QLatin1String("b")) {
            const QString t = raw.trimmed();
            if (t != QLatin1String("0") && t != QLatin1String("1"))
                return cellFault(row, col, QStringLiteral("的值无法读取"));
            v = t == QLatin1String("1");
        } else if (type == QLatin1String("str") || type == QLatin1String("inlineStr")
                   || type == QLatin1String("d")) {
            v = raw;
        } else if (type.isEmpty() || type == QLatin1String("n")) {
            bool ok = false;
            const double d = raw.trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(d)) // NaN, infinities, 1e400
                return cellFault(row, col, QStringLiteral("的数值无法读取"));
            v = d;
        } else {
            return cellFault(row, col, QStringLiteral("的值无法读取"));
        }
        return true;
    };

    while (!stoppedBySink && part.next()) {
        if (part.isStart("row")) {
            const QString r = part.attribute("r");
            bool ok = true;
            // r is 1-based. A row element without r follows the one before it, so after r="5"
            // (index 4) an unnumbered row gets index 5.
            rowElement = r.isEmpty() ? rowElement + 1 : r.toInt(&ok) - 1;
            if (!ok || rowElement < 0 || rowElement >= kSheetRows)
                return fail(QStringLiteral("%1的行号“%2”超出表格范围").arg(sheetName, r));
            col = -1;
        } else if (part.isStart("c")) {
            const QString ref = part.attribute("r");
            // A cell without r takes the next column of the current row element; before any row
            // element it goes to row 0.
            if (ref.isEmpty()) {
                row = std::max(rowElement, 0);
                ++col;
            } else if (!cellRef(ref, row, col)) {
                return fail(QStringLiteral("%1的单元格位置“%2”超出表格范围（%3行，%4列）")
                                .arg(sheetName, ref.left(20))
                                .arg(kSheetRows)
                                .arg(kSheetColumns));
            }
            // Needed for cells without r, whose counted column can pass the last one; cellRef
            // already refuses such columns.
            if (col >= kSheetColumns)
                return cellFault(row, col, QStringLiteral("超出表格范围"));
            if (row >= limits_.rows)
                return fail(QStringLiteral("%1超过%2行").arg(sheetName).arg(limits_.rows));
            // A row is handed on as soon as a later row starts, so a cell in an earlier row can no
            // longer join it. The same row appearing again keeps adding to it.
            if (row < current)
                return fail(QStringLiteral("%1的行顺序错乱（第%2行）").arg(sheetName).arg(row + 1));
            type = part.attribute("t");
            raw.clear();
            phonetic = 0;
            inCell = true;
            haveValue = false;
        } else if (inCell && part.isStart("rPh")) {
            ++phonetic; // a reading guide in an inline text, not the cell's text
        } else if (inCell && part.isEnd("rPh")) {
            --phonetic;
        } else if (inCell && phonetic == 0 && (part.isStart("v") || part.isStart("t"))) {
            inValue = true;
            haveValue = true;
        } else if (inCell && (part.isEnd("v") || part.isEnd("t"))) {
            inValue = false;
        } else if (inValue && part.xml.isCharacters()) {
            if (raw.size() + part.xml.text().size() > limits_.textLength)
                return cellFault(row, col, QStringLiteral("的文字超过%1个字符").arg(limits_.textLength));
            raw += part.xml.text();
        } else if (part.isEnd("c")) {
            inCell = inValue = false;
            // A cell with no value or an empty one, such as a styled blank cell, adds nothing. An
            // empty str or inlineStr is kept as an empty text.
            if (!haveValue || (raw.isEmpty() && type != QLatin1String("str") && type != QLatin1String("inlineStr")))
                continue;
            QVariant v;
            if (!value(v))
                return false;
            // The first value of a new row hands the gathered row to onRow. When onRow returns
            // false, the read ends without an error message.
            if (row != current) {
                if (!cells.empty() && !onRow(current, cells)) {
                    stoppedBySink = true;
                    break;
                }
                cells.clear();
                current = row;
            }
            // Cells are indexed by column: a row with values in A and C holds three entries, the
            // middle one an invalid QVariant.
            if (int(cells.size()) <= col)
                cells.resize(std::size_t(col) + 1);
            cells[std::size_t(col)] = v;
        }
    }
    if (stoppedBySink || part.stopped() || !error_.isEmpty())
        return false;
    // The last row is handed on only here, because no later row starts after it.
    if (!cells.empty() && !onRow(current, cells))
        return false;
    return part.finish();
}

// Reads every sheet whole into memory with the reader's default limits. Each row lands at its own
// index, so a sheet whose first value is in row 3 starts with two empty rows. Any error in any
// sheet gives nullopt and discards everything read.
std::optional<std::vector<Sheet>> readWorkbook(const QString& path)
{
    WorkbookReader reader(path);
    if (!reader.open())
        return std::nullopt;
    std::vector<Sheet> sheets;
    for (int k = 0; k < reader.sheetNames().size(); ++k) {
        Sheet sheet;
        const bool read = reader.readSheet(k, [&](int row, const SheetRow& cells) {
            if (int(sheet.size()) <= row)
                sheet.resize(std::size_t(row) + 1);
            sheet[std::size_t(row)] = cells;
            return true;
        });
        if (!read)
            return std::nullopt;
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

} // namespace ost
