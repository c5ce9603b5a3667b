#pragma once
// Another program holding a ledger's file in an exclusive transaction, for the
// length of a scope: the connection under test can neither read nor write it,
// and is told "database is locked" (SQLITE_BUSY) at once instead of after its
// busy timeout; and what the operator is told of it.

#include "store/Sqlite.h"

#include <QDir>
#include <QSqlDatabase>
#include <QString>
#include <sqlite3.h>
#include <string>

namespace ost::test {

class HeldFile {
public:
    explicit HeldFile(QSqlDatabase& tested) : tested_(sqliteHandle(tested))
    {
        const char* file = tested_ ? sqlite3_db_filename(tested_, "main") : nullptr;
        if (!file || sqlite3_open_v2(file, &other_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return;
        held_ = sqlite3_exec(other_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_busy_timeout(tested_, 0);
    }
    ~HeldFile()
    {
        if (held_)
            sqlite3_exec(other_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other_);
        if (tested_)
            sqlite3_busy_timeout(tested_, 2000); // as the store opens its files
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // Whether the exclusive transaction was taken.
    bool held() const { return held_; }

    // The reason the operator is told of the held file.
    QString told() const
    {
        const char* file = tested_ ? sqlite3_db_filename(tested_, "main") : "";
        return "数据文件“" + QDir::toNativeSeparators(QString::fromUtf8(file))
            + "”正被另一个程序使用，暂时无法读写。请稍等片刻后重试。";
    }

private:
    sqlite3* tested_ = nullptr;
    sqlite3* other_ = nullptr;
    bool held_ = false;
};

} // namespace ost::test
