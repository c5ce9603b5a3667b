/*
 * Reads the given sheets at once, one thread per sheet, each feeding its own channel. read() packs
 * rows and progress reports into batches and hands them over. Up to kQueued batches wait in
 * memory; later ones are packed and appended to a spill file with no name. readAheadSheet() takes
 * the channels in the order readAhead() listed them, one call per sheet, and take() reads spilled
 * batches back. halt() sets stop and wakes every channel, and the destructor halts before it
 * joins.
 */
#include "workbook/ReaderParts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace ost {

WorkbookReader::Ahead::~Ahead()
{
    // Halting first wakes a thread that is waiting for room in memory; otherwise join would block
    // for as long as the caller takes nothing.
    halt();
    for (std::thread& t : threads)
        t.join();
}

void WorkbookReader::Ahead::halt()
{
    stop = true;
    for (auto& c : channels) {
        // The stop flag is checked in the wait predicates under this lock, so notifying while
        // holding it means no thread can check stop, miss the flag and then sleep past this
        // notify.
        const std::lock_guard<std::mutex> lock(c->m);
        c->cv.notify_all();
    }
}

QByteArray WorkbookReader::Ahead::packed(const Batch& batch)
{
    // The layout is a count, then per item row (4 bytes), bytes (8) and a cell count (4), then a
    // tag per cell. A batch of one row holding one double takes 4+4+8+4+1+8 = 29 bytes.
    QByteArray out;
    const auto put = [&](const auto& v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(quint32(batch.size()));
    for (const Item& item : batch) {
        put(qint32(item.row));
        put(item.bytes);
        put(quint32(item.cells.size()));
        for (const QVariant& cell : item.cells) {
            // The date is checked before the switch, which covers only the built-in types; any
            // other type packs as '-' and unpacks as an empty QVariant.
            if (const WorkbookDate* date = workbookDate(cell)) {
                put(char('D'));
                put(date->serial);
                put(date->at.toMSecsSinceEpoch());
                put(date->shows);
                put(date->day);
                continue;
            }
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
                // A null text packs as 'n' and an empty one as 's' with length 0, so the cell
                // reads back null or empty as it was.
                put(char(text.isNull() ? 'n' : 's'));
                put(qint32(text.size()));
                // Texts are stored as raw UTF-16 code units, the length counted in QChars, not
                // bytes.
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

WorkbookReader::Ahead::Batch WorkbookReader::Ahead::unpacked(const QByteArray& in)
{
    const char* p = in.constData();
    // Each value is read with the same width and in the same order as packed() wrote it.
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
            } else if (tag == 'D') {
                WorkbookDate date;
                qint64 ms = 0;
                get(date.serial);
                get(ms);
                // The milliseconds are turned back into a QDateTime in UTC.
                date.at = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
                get(date.shows);
                get(date.day);
                cell = QVariant::fromValue(date);
            } else if (tag == 'T' || tag == 'F') {
                cell = tag == 'T';
            } else if (tag == 'n') {
                qint32 n = 0;
                get(n);
                // A null text is followed by its length only, with no characters after it.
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

namespace {

// A file of no name in the folder (O_TMPFILE), open to read and write; -1 when
// none can be made there. Where the file system cannot make one without a
// name, one is made under a name (mkostemp) that is unlinked at once.
int namelessFile(const QString& folder)
{
    const QByteArray dir = QFile::encodeName(folder);
    const int fd = ::open(dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    // If the file system cannot make a file without a name, a named one is made and unlinked at
    // once, so it is still freed when its last handle closes.
    QByteArray name = dir + "/ostrevan-read-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0 && ::unlink(name.constData()) != 0) {
        ::close(named);
        return -1;
    }
    return named;
}

// Every byte written or read at that offset (pwrite, pread); false short of that.
template <typename Io, typename Buffer>
bool wholeAt(Io io, int fd, Buffer data, qint64 size, qint64 at)
{
    while (size > 0) {
        // Short transfers are continued from where they stopped and EINTR is retried. A result of
        // 0 (pread past the end) counts as failure.
        const ssize_t n = io(fd, data, std::size_t(size), off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
        at += n;
    }
    return true;
}

} // namespace

WorkbookReader::Ahead::Channel::Spill::~Spill()
{
    if (fd >= 0)
        ::close(fd);
}

bool WorkbookReader::Ahead::openSpill(Channel& ch)
{
    // The workbook's folder is tried first, then the temporary folder.
    for (const QString& dir : {folder, QDir::tempPath()}) {
        ch.spill.fd = namelessFile(dir);
        if (ch.spill.fd >= 0)
            return true;
    }
    // noSpill keeps later batches from trying again, so the thread then waits for room in memory.
    ch.noSpill = true;
    return false;
}

bool WorkbookReader::Ahead::toSpill(Channel& ch, const Batch& batch, qint64& at, qint64& size)
{
    if (ch.noSpill || (ch.spill.fd < 0 && !openSpill(ch)))
        return false;
    const QByteArray bytes = packed(batch);
    // Batches are appended back to back, and spilled advances only after a whole write.
    at = ch.spilled;
    size = bytes.size();
    if (!wholeAt(::pwrite, ch.spill.fd, bytes.constData(), size, at)) {
        ch.noSpill = true;
        return false;
    }
    ch.spilled += size;
    return true;
}

bool WorkbookReader::Ahead::take(Channel& ch, Batch& batch, bool& unreadable)
{
    Waiting w;
    {
        std::unique_lock<std::mutex> lock(ch.m);
        // The thread sets done only after queueing its last batch, so an empty queue with done set
        // means the sheet has ended.
        ch.cv.wait(lock, [&] { return !ch.waiting.empty() || ch.done; });
        if (ch.waiting.empty())
            return false;
        w = std::move(ch.waiting.front());
        ch.waiting.pop_front();
        if (w.at < 0)
            --ch.inMemory;
        // The producer may be waiting for inMemory to drop below kQueued.
        ch.cv.notify_all();
    }
    if (w.at < 0) {
        batch = std::move(w.batch);
        return true;
    }
    // The spilled batch is read back outside the lock, because the thread only writes at offsets
    // past the ones already queued.
    QByteArray bytes(w.size, Qt::Uninitialized);
    if (!wholeAt(::pread, ch.spill.fd, bytes.data(), w.size, w.at)) {
        unreadable = true;
        return false;
    }
    batch = unpacked(bytes);
    return true;
}

void WorkbookReader::Ahead::read(Channel& ch)
{
    Batch batch;
    batch.reserve(kBatch);
    const auto handOver = [&] {
        std::unique_lock<std::mutex> lock(ch.m);
        // With memory full, the batch is spilled without holding the lock, so take() is not kept
        // waiting during the write.
        if (ch.inMemory >= kQueued && !ch.noSpill) {
            lock.unlock();
            Waiting w;
            if (toSpill(ch, batch, w.at, w.size)) {
                lock.lock();
                // Returning false makes readSheet stop.
                if (stop)
                    return false;
                ch.waiting.push_back(std::move(w));
                // clear() keeps the reserved capacity for the next batch.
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
            // A batch is handed over once it holds kBatch (256) items; handOver() returning false
            // stops the read.
            return batch.size() < kBatch || handOver();
        },
        [&](qint64 bytes) {
            // A progress report is an item with row -1, carrying the sheet's bytes read so far.
            batch.push_back({-1, bytes, {}});
            return batch.size() < kBatch || handOver();
        });
    const std::lock_guard<std::mutex> lock(ch.m);
    // This last, partial batch is queued in memory without waiting, so inMemory can reach kQueued
    // + 1.
    if (!batch.empty()) {
        ch.waiting.push_back({std::move(batch)});
        ++ch.inMemory;
    }
    ch.done = true;
    ch.ok = ok;
    ch.error = ch.reader->error();
    ch.cv.notify_all();
}

void WorkbookReader::readAhead(const std::vector<int>& sheets)
{
    // Resetting first halts and joins the threads of an earlier read ahead.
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
    // The threads keep raw pointers, which stay valid because the channels are held by unique_ptr
    // and ~Ahead joins before they go.
    for (auto& ch : ahead_->channels)
        ahead_->threads.emplace_back([a = ahead_.get(), c = ch.get()] { a->read(*c); });
}

// The caller's side of a sheet read ahead: its rows and reports in their order,
// the whole read's budget counted as if the sheets were read one after another.
bool WorkbookReader::readAheadSheet(const RowSink& onRow, const ProgressSink& progress)
{
    Ahead& ahead = *ahead_;
    // Channels are taken in the order the sheets were passed to readAhead().
    Ahead::Channel& ch = *ahead.channels[ahead.next++];
    const qint64 before = budgetUsed_;
    // The read ahead stops: quietly (the caller stopped it, or the read ended
    // without an error of its own), or failing with why.
    const auto haltQuietly = [&] {
        ahead.halt();
        return false;
    };
    const auto failed = [&](const QString& why) {
        ahead.halt();
        return fail(why);
    };
    for (;;) {
        Ahead::Batch batch;
        bool unreadable = false;
        if (!ahead.take(ch, batch, unreadable)) {
            if (unreadable)
                return failed(QStringLiteral("读取时的临时文件无法读回"));
            break;
        }
        for (const Ahead::Item& item : batch) {
            if (item.row >= 0) {
                if (!onRow(item.row, item.cells))
                    return haltQuietly();
                continue;
            }
            // A report holds the sheet's own bytes so far, so with 10 MiB used before and a report
            // of 3 MiB, the budget used becomes 13 MiB.
            budgetUsed_ = before + item.bytes;
            if (budgetUsed_ > limits_.unzippedBytes)
                return failed(overBudget(limits_.unzippedBytes));
            if (progress && !progress(item.bytes))
                return haltQuietly();
        }
    }
    // ok and error are set under the channel's lock together with done, so take() has already seen
    // them by the time it returns false.
    if (!ch.ok)
        return ch.error.isEmpty() ? haltQuietly() : failed(ch.error);
    return true;
}

} // namespace ost
