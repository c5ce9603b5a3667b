#pragma once
// What the workbook reader is made of, for the reader's own files only: the zip
// file it reads, one part of it unzipped piece by piece (unzReadCurrentFile)
// into a QXmlStreamReader (its bytes counted against the read's limits, its
// faults told in the operator's words), the shared texts, the styles that tell
// which number cells are dates, the sheets read ahead on threads of their
// own, and what a file that is no workbook is. WorkbookReader.cpp opens the
// workbook and reads its shared texts, ForeignFiles.cpp names a file that is
// no workbook, DateCells.cpp reads the styles and a date cell's value,
// SheetScan.cpp reads one sheet's cells, ReadAhead.cpp reads sheets ahead,
// XmlFaults.cpp says what the XML reader found wrong.

#include "workbook/Workbook.h"
#include "workbook/XmlBounds.h"

#include <QXmlStreamReader>
#include <atomic>
#include <optional>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <minizip/unzip.h>

namespace ost {

struct WorkbookReader::Zip {
    unzFile file = nullptr;
    ~Zip()
    {
        if (file)
            unzClose(file);
    }
};

// What one part that lists things (the workbook's sheets, its relations, its
// styles) may take, unzipped.
inline constexpr qint64 kListPartBytes = 16 << 20;

// The name of the packing of the zip's current part when it is neither
// stored nor deflated (bzip2, LZMA …); empty for those two.
QString unreadablePacking(unzFile zip);

// Why a file that is no .xlsx workbook (no zip that holds xl/workbook.xml) is
// refused, naming what it is where its bytes tell and saying to save it as
// one ("它是OpenDocument表格（.ods），不是EXCEL表格（.xlsx）；请在电子表格软件中
// 另存为.xlsx格式后再导入"), never a part a workbook would hold. A zip minizip
// opens is told by its parts; any other file (read from its start with
// fread) by its first bytes: empty, an Office file of before 2007, a zip cut
// short or damaged, a web page (HTML) or an XML workbook of EXCEL 2003, other
// text (a .csv, which holds one sheet, so that saving it as .xlsx does not
// help), or none of those. ForeignFiles.cpp.
QString notAWorkbook(unzFile zip);
QString notAWorkbook(FILE* file);

// Why the XML reader stopped at a fault, in Chinese: the cause its own text
// names (a tag closed by another's end, an entity never declared …), else
// that the part is not well-formed XML. No text of the reader's own is shown.
QString xmlFaultCause(const QXmlStreamReader& xml);

// One part of the workbook, unzipped piece by piece into an XML reader, each
// token within its bounds (XmlBounds); its bytes count against the part's own
// cap and the whole read's budget.
class WorkbookReader::Part {
public:
    Part(WorkbookReader& reader, QString name, qint64 cap, ProgressSink progress = {})
        : r_(reader), name_(std::move(name)), cap_(cap), progress_(std::move(progress))
    {
    }
    ~Part()
    {
        if (open_)
            unzCloseCurrentFile(r_.zip_->file);
    }
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    // False (the reader's error set) when the part is missing, or packed in
    // a way the reader does not unpack.
    bool open()
    {
        const QByteArray n = name_.toUtf8();
        if (unzLocateFile(r_.zip_->file, n.constData(), 0) != UNZ_OK)
            return r_.fail(QStringLiteral("缺少%1").arg(name_));
        if (const QString packing = unreadablePacking(r_.zip_->file); !packing.isEmpty())
            return r_.fail(QStringLiteral("%1以%2方式压缩，无法读取（只能读取deflate压缩或未压缩的内容）").arg(name_, packing));
        if (unzOpenCurrentFile(r_.zip_->file) != UNZ_OK)
            return r_.fail(QStringLiteral("缺少%1").arg(name_));
        open_ = true;
        return true;
    }

    // The next token. False at the document's end, on a fault (the reader's
    // error set) or when the progress sink stopped the read (stopped()).
    bool next()
    {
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
                return r_.fail(QStringLiteral("%1的XML内容有误（第%2行第%3列：%4）")
                                   .arg(name_)
                                   .arg(xml.lineNumber())
                                   .arg(xml.columnNumber())
                                   .arg(xmlFaultCause(xml)));
            return !xml.atEnd();
        }
    }

    // After the document's end: the part's checksum (unzCloseCurrentFile).
    bool finish()
    {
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
    QString attribute(const char* name) const { return xml.attributes().value(QLatin1String(name)).toString(); }

    QXmlStreamReader xml;

private:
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
            return r_.fail(r_.overBudget(cap_));
        // Each token bounded before the XML reader holds it.
        QByteArray piece;
        if (!bounds_.pass(buf, n, piece))
            return r_.fail(QStringLiteral("%1的XML内容有误（%2）").arg(name_, bounds_.fault()));
        xml.addData(piece);
        if (progress_ && !progress_(bytes_)) {
            stopped_ = true;
            return false;
        }
        return true;
    }

    WorkbookReader& r_;
    QString name_;
    qint64 cap_;
    XmlBounds bounds_{r_.limits_.textLength, r_.limits_.levels};
    ProgressSink progress_;
    qint64 bytes_ = 0;
    bool open_ = false;
    bool stopped_ = false;
};

// The shared texts, read once and then only read (by the threads reading
// ahead too): every text's UTF-8 back to back in one buffer, and where each
// one ends, so that a text costs its bytes and four more, an empty one only
// the four. A text too long for a cell is marked, never kept. Both grow in
// place (realloc), so the memory they take stays near their size as they grow.
struct WorkbookReader::SharedTexts {
    // The next text; false when the texts' bytes would pass what an end can
    // name (2 GiB).
    bool add(QStringView text);
    void addTooLong() { ends_.append(end() | kTooLong); }
    qsizetype size() const { return ends_.size(); }
    bool tooLong(qsizetype i) const { return (ends_[i] & kTooLong) != 0; }
    // The text (null when empty, as a cell without text reads).
    QString text(qsizetype i) const;

private:
    static constexpr quint32 kTooLong = 0x80000000u; // the mark, in an end's top bit
    quint32 end() const { return ends_.isEmpty() ? 0 : ends_.constLast() & ~kTooLong; }
    QByteArray utf8_;
    QList<quint32> ends_;
};

// What a number format shows of a number: the number itself, or as a date
// what WorkbookDate::Shows names (a date and a time of day, a date alone, a
// time of day alone, an elapsed time).
enum class FormatShows : quint8 { Number, DateAndTime, Date, Time, Elapsed };

// The workbook's date system and what each of its cell formats (cellXfs,
// counted from 0 as a cell's s attribute names them) shows of a number; read
// once by open(), then only read (by the threads reading ahead too). A byte
// per cell format.
struct WorkbookReader::Styles {
    bool date1904 = false;
    std::vector<FormatShows> formats; // by cell format
    bool anyDate = false;             // some cell format shows a date or a time
    void add(FormatShows shows)
    {
        formats.push_back(shows);
        anyDate = anyDate || shows != FormatShows::Number;
    }
    // What a number cell of this s attribute shows; the number itself for a
    // format the styles do not hold.
    FormatShows shows(QStringView s) const
    {
        if (!anyDate || s.isEmpty())
            return FormatShows::Number;
        bool ok = false;
        const uint xf = s.toUInt(&ok);
        return ok && xf < formats.size() ? formats[xf] : FormatShows::Number;
    }
};

// What a number format shows (WorkbookDate says which formats show dates): a
// built-in one by its id, a workbook's own by its code.
FormatShows builtInFormatShows(uint id);
FormatShows formatCodeShows(QStringView code);

// The date a number cell of a date or time format holds in the workbook's
// date system (WorkbookDate), what it shows told by its format (never
// Number); nullopt where it would fall outside the years 1 to 9999.
std::optional<WorkbookDate> serialDate(double serial, bool date1904, FormatShows shows);

// The date a date cell's text (ISO 8601: a date, a date and a time after a
// "T" or a blank, or a time alone, with a "T" before it or without; seconds
// with a fraction, a zone after them that is not applied) stands for in the
// workbook's date system; nullopt for a text that is no such date. Read here
// rather than by QDateTime::fromString with Qt::ISODate, which takes
// "24:00:00" for the next day's start, applies a zone where the cell shows
// the time written, and reads a time without a zone as local time, which a
// change to summer time can shift or refuse.
std::optional<WorkbookDate> isoDate(QStringView text, bool date1904);

// The sheets read ahead: one thread each, whose rows and progress reports wait
// until the caller takes that sheet. A few batches wait in memory; the rest go
// to a spill file of their own, beside the workbook or else in the temporary
// folder, so every sheet is read at once whatever its size while the memory
// held stays the same. A spill file has no name (O_TMPFILE, else unlinked as
// soon as mkostemp made it): it goes with the program, however the program
// ends. Where none can be made, a thread waits for room.

struct WorkbookReader::Ahead {
    // A row read (row >= 0), or a progress report of the sheet's bytes read.
    struct Item {
        int row;
        qint64 bytes;
        SheetRow cells;
    };
    using Batch = std::vector<Item>;
    static constexpr std::size_t kBatch = 256; // items handed over at once
    static constexpr std::size_t kQueued = 4;  // batches waiting in memory, at most

    // A batch waiting: in memory, or at an offset of the spill file.
    struct Waiting {
        Batch batch;
        qint64 at = -1, size = 0;
    };

    struct Channel {
        int sheet = 0;
        std::unique_ptr<WorkbookReader> reader;
        std::mutex m;
        std::condition_variable cv;
        std::deque<Waiting> waiting;
        std::size_t inMemory = 0;
        bool done = false, ok = false;
        QString error;
        // Written by the thread and read by the caller, each at its own
        // offsets (pwrite, pread); closed when the channel goes.
        struct Spill {
            int fd = -1;
            ~Spill();
        } spill;
        qint64 spilled = 0;
        bool noSpill = false;
    };

    std::vector<std::unique_ptr<Channel>> channels;
    std::size_t next = 0; // the channel the caller takes next
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    QString folder; // the workbook's, for the spill files

    ~Ahead();

    // Every thread stops at its next row or report.
    void halt();

    // One batch as bytes: per item its row, bytes and cells, each cell a tag
    // and its value (a date's: its number, its time in milliseconds, what it
    // shows and its day).
    static QByteArray packed(const Batch& batch);

    // The batch that packed() made these bytes of.
    static Batch unpacked(const QByteArray& in);

    // A spill file for the channel, beside the workbook or else in the
    // temporary folder; false when neither can be made.
    bool openSpill(Channel& ch);

    // Writes a batch to the channel's spill file; false when it cannot.
    bool toSpill(Channel& ch, const Batch& batch, qint64& at, qint64& size);

    // The caller's side: the next batch waiting, read back from the spill file
    // where it went there. False when the sheet is done, or when a spilled
    // batch cannot be read back (unreadable is then set).
    bool take(Channel& ch, Batch& batch, bool& unreadable);

    // One thread's work: its sheet read to the end, or until stopped.
    void read(Channel& ch);
};

} // namespace ost
