#pragma once
// The stake rows of the eleven stake tables held in memory in stored order, so
// that the computation never rescans the tables. Loaded at start-up, appended to
// by every posting in the same step as its transaction, and reloaded after any
// command that deletes or changes rows.

#include "shell/store/Db.h"

#include <QSqlDatabase>
#include <QString>

namespace ost {

class StakeMirror {
public:
    // Loads every stake table; returns false when a table could not be read.
    bool load(QSqlDatabase& db);

    // Adds a row exactly as it was stored in the named stake table.
    void append(const QString& table, const db::Row& row);

    void clear();
};

} // namespace ost
