#include "exchange/ImportKept.h"

#include "exchange/ImportTexts.h"
#include "maintenance/KeptRows.h"
#include "posting/KeptPostings.h"
#include "store/Db.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#include <QStringList>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace ost {

namespace {

bool maxRowid(QSqlDatabase& db, const QString& table, qint64& out, QString* error)
{
    Statement st(sqliteHandle(db), QStringLiteral("SELECT max(rowid) FROM %1").arg(table));
    if (!st.ok() || !st.next()) {
        if (error)
            *error = st.error();
        return false;
    }
    out = st.integer(0);
    return true;
}

// The refusal of a kept posting that binds no rows of the workbook.
QString unboundText(const QString& label, int sheetRow)
{
    return QStringLiteral("%1第%2行的下注方式与这个客户在这一时间的下注记录不符（下注记录里没有这笔下注写下的全部行，"
                          "或这些行已属于另一行下注方式）：%3")
        .arg(label)
        .arg(sheetRow + 1)
        .arg(keptTextToDo());
}

// The kept postings of one time string, as the import appended them, and the
// rows appended of it.
struct TimeGroup {
    QString time;
    TimeRows rows;
    struct Kept {
        qint64 rowid;
        QString name;
        QString text;
    };
    std::vector<Kept> kept;
};

// The time strings read on the import's thread, bound on threads of their
// own: a group is bound from its own rows and the state, which is only read.
// At most kQueued groups wait at once, so the memory stays that of a few time
// strings; the first posting found to bind no rows stops the work.
class Binder {
public:
    explicit Binder(const AppState& st) : st_(st)
    {
        const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
        for (unsigned i = 0; i < n; ++i)
            threads_.emplace_back([this] { work(); });
    }
    ~Binder() { finish(); }

    // Hands a group on; false once a posting was found to bind no rows.
    bool put(TimeGroup g)
    {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return queue_.size() < kQueued || unbound_ != 0; });
        if (unbound_ != 0)
            return false;
        queue_.push_back(std::move(g));
        ready_.notify_one();
        return true;
    }
    // Waits for every group handed on; the bindings found, or the first
    // posting (its rowid) that binds no rows.
    void finish()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        ready_.notify_all();
        for (std::thread& t : threads_)
            t.join();
        threads_.clear();
    }
    std::vector<std::pair<qint64, RowBinding>>& bound() { return bound_; }
    qint64 unbound() const { return unbound_; }

private:
    static constexpr std::size_t kQueued = 64;

    void work()
    {
        for (;;) {
            TimeGroup g;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return !queue_.empty() || done_ || unbound_ != 0; });
                if (queue_.empty() || unbound_ != 0)
                    return;
                g = std::move(queue_.front());
                queue_.pop_front();
                room_.notify_one();
            }
            bind(g);
        }
    }

    void bind(const TimeGroup& g)
    {
        std::vector<KeptPosting> kept;
        QStringList names;
        for (const TimeGroup::Kept& k : g.kept) {
            // The appender took only texts that read as postings.
            auto p = postingFromText(k.text);
            kept.push_back({k.rowid, k.name, p ? std::move(*p) : Posting{}, std::nullopt});
            if (!names.contains(k.name))
                names << k.name;
        }
        std::vector<std::pair<qint64, RowBinding>> bound;
        for (const QString& name : names) {
            const CustomerBinding b = bindKept(st_, g.rows, name, g.time, kept);
            if (!b.stale.empty()) {
                const std::lock_guard lock(mutex_);
                unbound_ = unbound_ == 0 ? b.stale.front() : std::min(unbound_, b.stale.front());
                room_.notify_all();
                ready_.notify_all();
                return;
            }
            for (const BoundPosting& p : b.bound)
                bound.emplace_back(p.kept->rowid, bindingOf(g.rows, p.refs));
        }
        const std::lock_guard lock(mutex_);
        bound_.insert(bound_.end(), std::make_move_iterator(bound.begin()), std::make_move_iterator(bound.end()));
    }

    const AppState& st_;
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    std::deque<TimeGroup> queue_;
    bool done_ = false;
    qint64 unbound_ = 0;
    std::vector<std::pair<qint64, RowBinding>> bound_;
    std::vector<std::thread> threads_;
};

} // namespace

bool readImportFloors(QSqlDatabase& db, ImportFloors& out, QString* error)
{
    for (std::size_t t = 0; t < out.tables.size(); ++t)
        if (!maxRowid(db, postingTableNames()[qsizetype(t)], out.tables[t], error))
            return false;
    return maxRowid(db, kKeptTable, out.kept, error);
}

KeptBinding bindImportedKept(QSqlDatabase& db, const AppState& st, const ImportFloors& floors,
                             const std::vector<int>& keptRows, const QString& label)
{
    KeptBinding out;
    Binder binder(st);
    {
        Statement kept(sqliteHandle(db),
                       QStringLiteral("SELECT rowid, Name, Time, Posting FROM KeptPostings WHERE rowid > ? "
                                      "ORDER BY Time, rowid"),
                       {floors.kept});
        TimeRowsScan reader(sqliteHandle(db), &floors.tables);
        TimeGroup g;
        // The group read so far, with its rows, handed on to be bound.
        const auto flush = [&] {
            if (g.kept.empty())
                return true;
            if (!reader.read(g.time, g.rows, &out.ledgerError))
                return false;
            const bool going = binder.put(std::move(g));
            g = TimeGroup{};
            return going;
        };
        bool going = kept.ok();
        while (going && kept.next()) {
            const QString time = kept.text(2);
            if (time != g.time && !(going = flush()))
                break;
            g.time = time;
            g.kept.push_back({kept.integer(0), kept.text(1), kept.text(3)});
        }
        if (going)
            flush();
        binder.finish();
        if (!kept.ok() || kept.failed()) {
            out.ledgerError = kept.error();
            return out;
        }
        if (!out.ledgerError.isEmpty())
            return out;
    }
    if (const qint64 unbound = binder.unbound(); unbound != 0) {
        const qint64 at = unbound - floors.kept - 1; // appended one after the other, in sheet order
        out.refusal = unboundText(label, at >= 0 && at < qint64(keptRows.size()) ? keptRows[std::size_t(at)] : 0);
        return out;
    }
    for (const auto& [rowid, binding] : binder.bound())
        if (!bindKeptPosting(db, rowid, binding, &out.ledgerError))
            return out;
    return out;
}

} // namespace ost
