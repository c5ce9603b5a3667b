#pragma once
// The work SQLite does on a connection, in steps of its virtual machine, so
// that a test can tell how many rows a command reads without timing it.

#include "store/Sqlite.h"

#include <QSqlDatabase>
#include <cstdint>
#include <sqlite3.h>

namespace ost::test {

class WorkCounter {
public:
    explicit WorkCounter(QSqlDatabase& db, int stride = 100) : handle_(sqliteHandle(db)), stride_(stride)
    {
        sqlite3_progress_handler(handle_, stride_, &WorkCounter::tick, this);
    }
    ~WorkCounter() { sqlite3_progress_handler(handle_, 0, nullptr, nullptr); }
    WorkCounter(const WorkCounter&) = delete;
    WorkCounter& operator=(const WorkCounter&) = delete;
    std::int64_t steps() const { return ticks_ * stride_; }

private:
    static int tick(void* self)
    {
        ++static_cast<WorkCounter*>(self)->ticks_;
        return 0;
    }
    sqlite3* handle_;
    int stride_;
    std::int64_t ticks_ = 0;
};

} // namespace ost::test
