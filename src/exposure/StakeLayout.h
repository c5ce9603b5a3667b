#pragma once
// What the stake mirror's files share: the layout of each stake table as the
// mirror keeps it (the columns kept in memory, their defaults, which of them
// hold a stake, and the statements that read the rows that may hold one), and
// the read lock under which a load reads every table from one state of the file.

#include "exposure/StakeMirror.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

struct sqlite3;

namespace ost {

// What the mirror keeps of one table's layout.
struct StakeLayout {
    QString table;
    QStringList columns;                    // every column, in the table's order
    std::vector<int> kept;                  // indexes of the numeric columns kept
    std::vector<std::optional<double>> def; // default of each column (when not named)
    std::vector<bool> stake;                // whether each column holds a stake
    QString selectSql;                      // Name and the kept columns of the rows that
                                            // may hold a stake, in stored order
    QString rangeSql;                       // the same for rowids ?1 to ?2
};

// The layouts of the stake tables, by StakeTable.
const std::array<StakeLayout, kStakeTables>& stakeLayouts();

// Whether any of a row's cells is a stake.
bool holdsStake(const StakeLayout& l, const std::vector<StakeMirror::Cell>& cells);

// A table or column name quoted for SQL.
QString quotedName(const QString& name);

// Holds the connection's read lock from here to the end of the scope, so that
// every table is read from one state of the file; inside an open transaction
// the transaction does that already.
class ReadLock {
public:
    explicit ReadLock(sqlite3* handle);
    ~ReadLock();
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;
    bool held() const { return handle_ != nullptr; }

private:
    sqlite3* handle_;
};

} // namespace ost
