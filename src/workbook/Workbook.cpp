#include "workbook/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <minizip/unzip.h>
#include <xlsxwriter.h>

namespace ost {

bool WorkbookSheet::number(int row, int col, double value)
{
    auto* ws = static_cast<lxw_worksheet*>(ws_);
    return ok_ = ok_ && worksheet_write_number(ws, lxw_row_t(row), lxw_col_t(col), value, nullptr) == LXW_NO_ERROR;
}

bool WorkbookSheet::text(int row, int col, std::string_view utf8)
{
    auto* ws = static_cast<lxw_worksheet*>(ws_);
    return ok_ = ok_ && worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(col), utf8.data(), nullptr) == LXW_NO_ERROR;
}

bool WorkbookSheet::boolean(int row, int col, bool value)
{
    auto* ws = static_cast<lxw_worksheet*>(ws_);
    return ok_ = ok_ && worksheet_write_boolean(ws, lxw_row_t(row), lxw_col_t(col), value, nullptr) == LXW_NO_ERROR;
}

struct WorkbookWriter::Book {
    QString path, tmp;
    QByteArray tmpDir;
    lxw_workbook* wb = nullptr;
    std::deque<WorkbookSheet> sheets; // every sheet added; the last is the writer's own
    WorkbookSheet* ws = nullptr;       // the sheet the writer's own cells go to
    bool ok = false;

    bool check(lxw_error err)
    {
        ok = ok && err == LXW_NO_ERROR;
        return ok;
    }
};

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
    options.constant_memory = LXW_TRUE;
    options.tmpdir = b.tmpDir.data();
    options.use_zip64 = LXW_TRUE; // parts beyond 4 GB
    b.wb = workbook_new_opt(QFile::encodeName(b.tmp).constData(), &options);
    b.ok = b.wb != nullptr;
}

WorkbookWriter::~WorkbookWriter()
{
    if (book_->wb) { // never closed: nothing of it stays
        book_->ok = false;
        close();
    }
}

bool WorkbookWriter::addSheet(const QString& name)
{
    Book& b = *book_;
    if (!b.ok)
        return false;
    const QByteArray n = name.toUtf8();
    b.sheets.push_back(WorkbookSheet(workbook_add_worksheet(b.wb, n.isEmpty() ? nullptr : n.constData())));
    b.ws = &b.sheets.back();
    b.ok = b.ws->ok();
    return b.ok;
}

WorkbookSheet* WorkbookWriter::addSheetApart(const QString& name)
{
    if (!addSheet(name))
        return nullptr;
    WorkbookSheet* apart = book_->ws;
    book_->ws = nullptr; // the writer's own cells wait for a sheet of their own
    return apart;
}

bool WorkbookWriter::number(int row, int col, double value)
{
    Book& b = *book_;
    return b.ok && b.ws && (b.ok = b.ws->number(row, col, value));
}

bool WorkbookWriter::text(int row, int col, std::string_view utf8)
{
    Book& b = *book_;
    return b.ok && b.ws && (b.ok = b.ws->text(row, col, utf8));
}

bool WorkbookWriter::boolean(int row, int col, bool value)
{
    Book& b = *book_;
    return b.ok && b.ws && (b.ok = b.ws->boolean(row, col, value));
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

bool WorkbookWriter::close()
{
    Book& b = *book_;
    if (!b.wb)
        return false;
    if (b.ok && b.sheets.empty())
        b.ok = workbook_add_worksheet(b.wb, nullptr) != nullptr; // a workbook has a sheet
    for (const WorkbookSheet& sheet : b.sheets)
        b.ok = b.ok && sheet.ok();
    b.check(workbook_close(b.wb));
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

QString megabytes(qint64 bytes) { return QString::number(bytes >> 20); }

// "B12" -> row 11, column 1 (from 0). False for anything but one to three
// letters and one to seven digits naming a cell inside a sheet's bounds.
bool cellRef(QStringView ref, int& row, int& col)
{
    int i = 0;
    int c = 0;
    for (; i < ref.size() && i < 3; ++i) {
        const char16_t ch = ref[i].unicode();
        if (ch >= u'a' && ch <= u'z')
            c = c * 26 + (ch - u'a' + 1);
        else if (ch >= u'A' && ch <= u'Z')
            c = c * 26 + (ch - u'A' + 1);
        else
            break;
    }
    if (i == 0 || i == ref.size() || c > kSheetColumns || ref.size() - i > 7)
        return false;
    int r = 0;
    for (; i < ref.size(); ++i) {
        const char16_t ch = ref[i].unicode();
        if (ch < u'0' || ch > u'9')
            return false;
        r = r * 10 + (ch - u'0');
    }
    if (r < 1 || r > kSheetRows)
        return false;
    row = r - 1;
    col = c - 1;
    return true;
}

QString cellName(int row, int col)
{
    QString letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

QString resolveTarget(const QString& target)
{
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(QStringLiteral("xl/") + target);
}

} // namespace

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
            return !xml.atEnd();
        }
    }

    // After the document's end: the part's checksum.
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
        const qint64 keep = qint64(r_.limits_.textLength) + 1;
        QByteArray out(n, Qt::Uninitialized);
        char* to = out.data();
        for (int i = 0; i < n; ++i) {
            const char ch = bytes[i];
            if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') {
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
    qint64 bytes_ = 0;
    bool open_ = false;
    bool stopped_ = false;
};

struct WorkbookReader::SharedTexts {
    std::vector<QString> texts;
    std::vector<bool> tooLong; // marked, not kept
};

// The sheets read ahead: one thread each, whose rows and progress reports wait
// until the caller takes that sheet. A few batches wait in memory; the rest go
// to a spill file of their own, beside the workbook or else in the temporary
// folder, so every sheet is read at once whatever its size while the memory
// held stays the same. Where no spill file can be made, a thread waits for room.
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
        std::unique_ptr<QTemporaryFile> spill; // written by the thread, read by the caller
        qint64 spilled = 0;
        bool noSpill = false;
    };

    std::vector<std::unique_ptr<Channel>> channels;
    std::size_t next = 0; // the channel the caller takes next
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    QString folder; // the workbook's, for the spill files

    ~Ahead()
    {
        halt();
        for (std::thread& t : threads)
            t.join();
    }

    // Every thread stops at its next row or report.
    void halt()
    {
        stop = true;
        for (auto& c : channels) {
            const std::lock_guard<std::mutex> lock(c->m);
            c->cv.notify_all();
        }
    }

    // One batch as bytes: per item its row, bytes and cells, each cell a tag
    // and its value.
    static QByteArray packed(const Batch& batch)
    {
        QByteArray out;
        const auto put = [&](const auto& v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); };
        put(quint32(batch.size()));
        for (const Item& item : batch) {
            put(qint32(item.row));
            put(item.bytes);
            put(quint32(item.cells.size()));
            for (const QVariant& cell : item.cells) {
                switch (cell.typeId()) {
                case QMetaType::Double:
                    put(char('d'));
                    put(cell.toDouble());
                    break;
                case QMetaType::Bool:
                    put(char(cell.toBool() ? 'T' : 'F'));
                    break;
                case QMetaType::QString: {
                    const QString text = cell.toString();
                    put(char(text.isNull() ? 'n' : 's'));
                    put(qint32(text.size()));
                    out.append(reinterpret_cast<const char*>(text.constData()), text.size() * qsizetype(sizeof(QChar)));
                    break;
                }
                default:
                    put(char('-'));
                }
            }
        }
        return out;
    }

    static Batch unpacked(const QByteArray& in)
    {
        const char* p = in.constData();
        const auto get = [&](auto& v) {
            std::memcpy(&v, p, sizeof v);
            p += sizeof v;
        };
        quint32 items = 0;
        get(items);
        Batch batch(items);
        for (Item& item : batch) {
            qint32 row = 0;
            quint32 cells = 0;
            get(row);
            get(item.bytes);
            get(cells);
            item.row = row;
            item.cells.resize(cells);
            for (QVariant& cell : item.cells) {
                char tag = 0;
                get(tag);
                if (tag == 'd') {
                    double d = 0;
                    get(d);
                    cell = d;
                } else if (tag == 'T' || tag == 'F') {
                    cell = tag == 'T';
                } else if (tag == 'n') {
                    qint32 n = 0;
                    get(n);
                    cell = QString();
                } else if (tag == 's') {
                    qint32 n = 0;
                    get(n);
                    cell = QString(reinterpret_cast<const QChar*>(p), n);
                    p += n * qsizetype(sizeof(QChar));
                }
            }
        }
        return batch;
    }

    // A spill file for the channel, beside the workbook or else in the
    // temporary folder; false when neither can be made.
    bool openSpill(Channel& ch)
    {
        for (const QString& dir : {folder, QDir::tempPath()}) {
            auto file = std::make_unique<QTemporaryFile>(QDir(dir).filePath(QStringLiteral("ostrevan-read-XXXXXX")));
            if (file->open()) {
                ch.spill = std::move(file);
                return true;
            }
        }
        ch.noSpill = true;
        return false;
    }

    // Writes a batch to the channel's spill file; false when it cannot.
    bool toSpill(Channel& ch, const Batch& batch, qint64& at, qint64& size)
    {
        if (ch.noSpill || (!ch.spill && !openSpill(ch)))
            return false;
        const QByteArray bytes = packed(batch);
        at = ch.spilled;
        size = bytes.size();
        if (!ch.spill->seek(at) || ch.spill->write(bytes) != size || !ch.spill->flush()) {
            ch.noSpill = true;
            return false;
        }
        ch.spilled += size;
        return true;
    }

    // The caller's side: the next batch waiting, read back from the spill file
    // where it went there. False when the sheet is done, or when a spilled
    // batch cannot be read back (unreadable is then set).
    bool take(Channel& ch, Batch& batch, bool& unreadable)
    {
        Waiting w;
        {
            std::unique_lock<std::mutex> lock(ch.m);
            ch.cv.wait(lock, [&] { return !ch.waiting.empty() || ch.done; });
            if (ch.waiting.empty())
                return false;
            w = std::move(ch.waiting.front());
            ch.waiting.pop_front();
            if (w.at < 0)
                --ch.inMemory;
            ch.cv.notify_all();
        }
        if (w.at < 0) {
            batch = std::move(w.batch);
            return true;
        }
        QFile in(ch.spill->fileName());
        const QByteArray bytes = in.open(QIODevice::ReadOnly) && in.seek(w.at) ? in.read(w.size) : QByteArray();
        if (bytes.size() != w.size) {
            unreadable = true;
            return false;
        }
        batch = unpacked(bytes);
        return true;
    }

    // One thread's work: its sheet read to the end, or until stopped.
    void read(Channel& ch)
    {
        Batch batch;
        batch.reserve(kBatch);
        const auto handOver = [&] {
            std::unique_lock<std::mutex> lock(ch.m);
            if (ch.inMemory >= kQueued && !ch.noSpill) {
                lock.unlock();
                Waiting w;
                if (toSpill(ch, batch, w.at, w.size)) {
                    lock.lock();
                    if (stop)
                        return false;
                    ch.waiting.push_back(std::move(w));
                    batch.clear();
                    ch.cv.notify_all();
                    return true;
                }
                lock.lock();
            }
            ch.cv.wait(lock, [&] { return stop || ch.inMemory < kQueued; });
            if (stop)
                return false;
            ch.waiting.push_back({std::move(batch)});
            ++ch.inMemory;
            batch = {};
            batch.reserve(kBatch);
            ch.cv.notify_all();
            return true;
        };
        const bool ok = ch.reader->readSheet(
            ch.sheet,
            [&](int row, const SheetRow& cells) {
                batch.push_back({row, 0, cells});
                return batch.size() < kBatch || handOver();
            },
            [&](qint64 bytes) {
                batch.push_back({-1, bytes, {}});
                return batch.size() < kBatch || handOver();
            });
        const std::lock_guard<std::mutex> lock(ch.m);
        if (!batch.empty()) {
            ch.waiting.push_back({std::move(batch)});
            ++ch.inMemory;
        }
        ch.done = true;
        ch.ok = ok;
        ch.error = ch.reader->error();
        ch.cv.notify_all();
    }
};

WorkbookReader::WorkbookReader(QString path, WorkbookLimits limits)
    : path_(std::move(path)), limits_(limits), shared_(std::make_shared<SharedTexts>())
{
}

WorkbookReader::WorkbookReader(const WorkbookReader& parent, int)
    : path_(parent.path_), limits_(parent.limits_), names_(parent.names_), parts_(parent.parts_),
      labels_(parent.labels_), shared_(parent.shared_), budgetUsed_(parent.budgetUsed_)
{
    zip_ = std::make_unique<Zip>();
    zip_->file = unzOpen64(QFile::encodeName(path_).constData());
    if (!zip_->file) {
        zip_.reset();
        fail(QStringLiteral("不是可以读取的EXCEL表格（.xlsx）"));
    }
}

WorkbookReader::~WorkbookReader() { ahead_.reset(); }

QString WorkbookReader::overBudget(qint64 cap) const
{
    return QStringLiteral("解压后的数据超过%1 MB").arg(megabytes(std::min(cap, limits_.unzippedBytes)));
}

void WorkbookReader::readAhead(const std::vector<int>& sheets)
{
    ahead_.reset();
    if (!zip_)
        return;
    ahead_ = std::make_unique<Ahead>();
    ahead_->folder = QFileInfo(path_).absolutePath();
    for (int sheet : sheets) {
        auto ch = std::make_unique<Ahead::Channel>();
        ch->sheet = sheet;
        ch->reader.reset(new WorkbookReader(*this, 0));
        ahead_->channels.push_back(std::move(ch));
    }
    for (auto& ch : ahead_->channels)
        ahead_->threads.emplace_back([a = ahead_.get(), c = ch.get()] { a->read(*c); });
}

// The caller's side of a sheet read ahead: its rows and reports in their order,
// the whole read's budget counted as if the sheets were read one after another.
bool WorkbookReader::readAheadSheet(const RowSink& onRow, const ProgressSink& progress)
{
    Ahead& ahead = *ahead_;
    Ahead::Channel& ch = *ahead.channels[ahead.next++];
    const qint64 before = budgetUsed_;
    const auto stopped = [&](bool fault, const QString& why = QString()) {
        ahead.halt();
        return fault ? fail(why) : false;
    };
    for (;;) {
        Ahead::Batch batch;
        bool unreadable = false;
        if (!ahead.take(ch, batch, unreadable)) {
            if (unreadable)
                return stopped(true, QStringLiteral("读取时的临时文件无法读回"));
            break;
        }
        for (const Ahead::Item& item : batch) {
            if (item.row >= 0) {
                if (!onRow(item.row, item.cells))
                    return stopped(false);
                continue;
            }
            budgetUsed_ = before + item.bytes;
            if (budgetUsed_ > limits_.unzippedBytes)
                return stopped(true, overBudget(limits_.unzippedBytes));
            if (progress && !progress(item.bytes))
                return stopped(false);
        }
    }
    if (!ch.ok)
        return stopped(!ch.error.isEmpty(), ch.error);
    return true;
}

bool WorkbookReader::fail(const QString& why)
{
    if (error_.isEmpty())
        error_ = why;
    return false;
}

void WorkbookReader::describeSheet(int sheet, const QString& label)
{
    if (sheet >= 0 && sheet < labels_.size())
        labels_[sheet] = label;
}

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
            for (const auto& a : book.xml.attributes())
                if (a.name() == QLatin1String("id"))
                    rid = a.value().toString();
            const QString name = book.attribute("name");
            const QString target = targets.value(rid);
            if (target.isEmpty())
                return fail(QStringLiteral("第%1张工作表“%2”没有内容").arg(names_.size() + 1).arg(name));
            const QString part = resolveTarget(target);
            // One sheet listed twice would bring its rows twice.
            if (seenNames.contains(name.toCaseFolded()) || seenParts.contains(part))
                return fail(QStringLiteral("第%1张工作表“%2”重复").arg(names_.size() + 1).arg(name));
            seenNames.insert(name.toCaseFolded());
            seenParts.insert(part);
            names_ << name;
            parts_ << part;
            labels_ << QStringLiteral("第%1张工作表“%2”").arg(names_.size()).arg(name);
        }
        if (!error_.isEmpty() || !book.finish())
            return false;
    }
    return readSharedTexts();
}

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
            shared_->texts.push_back(text);
            shared_->tooLong.push_back(tooLong);
        }
    }
    return error_.isEmpty() && part.finish();
}

namespace {
// A cell's type: a number, a shared text, yes/no, a text of its own (kept
// even when empty), a date as text, or a type no reader knows.
enum class CellKind { Number, Shared, Boolean, Text, Date, Unknown };

CellKind cellKind(QStringView t)
{
    if (t.isEmpty() || t == QLatin1String("n"))
        return CellKind::Number;
    if (t == QLatin1String("s"))
        return CellKind::Shared;
    if (t == QLatin1String("b"))
        return CellKind::Boolean;
    if (t == QLatin1String("str") || t == QLatin1String("inlineStr"))
        return CellKind::Text;
    return t == QLatin1String("d") ? CellKind::Date : CellKind::Unknown;
}

// A cell's text as its value, into v; or what is wrong with it. Shared texts
// are taken from texts, where tooLong marks those too long to be a cell's.
QString cellValue(CellKind kind, const QString& raw, const std::vector<QString>& texts,
                  const std::vector<bool>& tooLong, int textLength, QVariant& v)
{
    const QStringView trimmed = QStringView(raw).trimmed();
    switch (kind) {
    case CellKind::Shared: {
        bool ok = false;
        const int index = trimmed.toInt(&ok);
        if (!ok || index < 0 || std::size_t(index) >= texts.size())
            return QStringLiteral("引用的共享文本不存在");
        if (tooLong[std::size_t(index)])
            return QStringLiteral("的文字超过%1个字符").arg(textLength);
        v = texts[std::size_t(index)];
        return QString();
    }
    case CellKind::Boolean:
        if (trimmed != QLatin1String("0") && trimmed != QLatin1String("1"))
            break;
        v = trimmed == QLatin1String("1");
        return QString();
    case CellKind::Text:
    case CellKind::Date:
        v = raw;
        return QString();
    case CellKind::Number: {
        bool ok = false;
        const double d = trimmed.toDouble(&ok);
        if (!ok || !std::isfinite(d)) // NaN, infinities, 1e400
            return QStringLiteral("的数值无法读取");
        v = d;
        return QString();
    }
    case CellKind::Unknown:
        break;
    }
    return QStringLiteral("的值无法读取");
}
} // namespace

bool WorkbookReader::readSheet(int sheet, const RowSink& onRow, const ProgressSink& progress)
{
    if (ahead_ && ahead_->next < ahead_->channels.size() && ahead_->channels[ahead_->next]->sheet == sheet)
        return readAheadSheet(onRow, progress);
    if (!zip_ || sheet < 0 || sheet >= parts_.size())
        return fail(QStringLiteral("没有第%1张工作表").arg(sheet + 1));
    const QString& sheetName = labels_[sheet];
    Part part(*this, parts_[sheet], limits_.unzippedBytes, progress);
    if (!part.open())
        return false;
    part.xml.setNamespaceProcessing(false); // faster; cells are known by their names alone
    const auto cellFault = [&](int row, int col, const QString& what) {
        return fail(QStringLiteral("%1的单元格%2%3").arg(sheetName, cellName(row, col), what));
    };

    SheetRow cells;
    int current = -1;    // the row being gathered
    int rowElement = -1; // the row element being read
    int row = 0, col = -1;
    CellKind kind = CellKind::Number;
    QString raw;
    bool inCell = false, inValue = false, haveValue = false, stoppedBySink = false;
    int phonetic = 0; // depth inside reading guides of an inline text

    // A cell's text as its value.
    const auto value = [&](QVariant& v) {
        const QString why = cellValue(kind, raw, shared_->texts, shared_->tooLong, limits_.textLength, v);
        return why.isEmpty() || cellFault(row, col, why);
    };

    // Each token is looked at once: its kind, then its name without a prefix.
    while (!stoppedBySink && part.next()) {
        const QXmlStreamReader::TokenType token = part.xml.tokenType();
        if (token == QXmlStreamReader::Characters) {
            if (!inValue)
                continue;
            const QStringView text = part.xml.text();
            if (raw.size() + text.size() > limits_.textLength)
                return cellFault(row, col, QStringLiteral("的文字超过%1个字符").arg(limits_.textLength));
            raw += text;
            continue;
        }
        if (token != QXmlStreamReader::StartElement && token != QXmlStreamReader::EndElement)
            continue;
        const bool start = token == QXmlStreamReader::StartElement;
        const QStringView name = part.localName();
        if (start && name == QLatin1String("row")) {
            const QString r = part.attribute("r");
            bool ok = true;
            rowElement = r.isEmpty() ? rowElement + 1 : r.toInt(&ok) - 1;
            if (!ok || rowElement < 0 || rowElement >= kSheetRows)
                return fail(QStringLiteral("%1的行号“%2”超出表格范围").arg(sheetName, r));
            col = -1;
        } else if (start && name == QLatin1String("c")) {
            // The attributes read once, as views into the reader's own text.
            QStringView ref, type;
            bool haveRef = false, haveType = false;
            const QXmlStreamAttributes attributes = part.xml.attributes();
            for (const QXmlStreamAttribute& a : attributes) {
                const QStringView q = a.qualifiedName();
                if (!haveRef && q == QLatin1String("r")) {
                    ref = a.value();
                    haveRef = true;
                } else if (!haveType && q == QLatin1String("t")) {
                    type = a.value();
                    haveType = true;
                }
            }
            if (ref.isEmpty()) {
                row = std::max(rowElement, 0);
                ++col;
            } else if (!cellRef(ref, row, col)) {
                return fail(QStringLiteral("%1的单元格位置“%2”超出表格范围（%3行，%4列）")
                                .arg(sheetName, ref.left(20).toString())
                                .arg(kSheetRows)
                                .arg(kSheetColumns));
            }
            if (col >= kSheetColumns)
                return cellFault(row, col, QStringLiteral("超出表格范围"));
            if (row >= limits_.rows)
                return fail(QStringLiteral("%1超过%2行").arg(sheetName).arg(limits_.rows));
            if (row < current)
                return fail(QStringLiteral("%1的行顺序错乱（第%2行）").arg(sheetName).arg(row + 1));
            kind = cellKind(type);
            raw.resize(0); // keeps its room for the next cell
            phonetic = 0;
            inCell = true;
            haveValue = false;
        } else if (inCell && name == QLatin1String("rPh")) {
            phonetic += start ? 1 : -1; // a reading guide in an inline text, not the cell's text
        } else if (inCell && (name == QLatin1String("v") || name == QLatin1String("t"))) {
            if (!start)
                inValue = false;
            else if (phonetic == 0)
                inValue = haveValue = true;
        } else if (!start && name == QLatin1String("c")) {
            inCell = inValue = false;
            if (!haveValue || (raw.isEmpty() && kind != CellKind::Text))
                continue;
            QVariant v;
            if (!value(v))
                return false;
            if (row != current) {
                if (!cells.empty() && !onRow(current, cells)) {
                    stoppedBySink = true;
                    break;
                }
                cells.clear();
                current = row;
            }
            if (int(cells.size()) <= col)
                cells.resize(std::size_t(col) + 1);
            cells[std::size_t(col)] = std::move(v);
        }
    }
    if (stoppedBySink || part.stopped() || !error_.isEmpty())
        return false;
    if (!cells.empty() && !onRow(current, cells))
        return false;
    return part.finish();
}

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
