#pragma once
// The layout of the three database files as they are delivered.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace ost {

struct ColumnDef {
    QString name;
    QString type; // SQL type with its constraints
    // A column of a table of our own that the table lacked in an earlier
    // version: added to such a table at start-up.
    bool added = false;
};

struct TableDef {
    QString name;
    std::vector<ColumnDef> columns;
    QStringList columnNames() const;
};

// An index the program keeps on a table. Indexes change nothing a reader of the
// tables sees; they only spare whole-table scans.
struct IndexDef {
    QString name;
    QString table;
    QString column;
};

// The seventeen tables of the main file Galdorn.db, in their order.
const std::vector<TableDef>& mainTables();
// The tables of our own in Galdorn.db, beside those it is delivered with:
// KeptPostings. Made with the file, and added at start-up to a file without
// them; a reader of the delivered layout never looks at them.
const std::vector<TableDef>& ownMainTables();
// The indexes of the main file: the journal in running-number order, and every
// posting table by time string, through which a posting's rows are deleted or
// changed. Made with the file, and added at start-up to a file without them.
const std::vector<IndexDef>& mainIndexes();
// dbProc.db: the table User (its row count decides the login).
const std::vector<TableDef>& procTables();
// Ureg: User (operators) and Adim (the super-administrator password).
const std::vector<TableDef>& uregTables();

const TableDef* findTable(const std::vector<TableDef>& tables, const QString& name);

// What one file is made of: the tables it is delivered with, the tables of our
// own and the indexes, both made with the file and added to a file without them.
struct FileLayout {
    const std::vector<TableDef>& tables;
    const std::vector<TableDef>& own;
    const std::vector<IndexDef>& indexes;
};
FileLayout mainLayout();
FileLayout procLayout();
FileLayout uregLayout();

// The eleven stake tables, in the order the start-up opens them.
enum class StakeTable : int {
    Tema,
    Shengxiao,
    PtShengxiao,
    PtlShengxiao,
    Bose,
    BoseDs,
    BoseDx,
    Daxiao,
    DxDs,
    Danshuang,
    Hedanshuang,
};
inline constexpr int kStakeTables = 11;

// Their names, in that order; every other order of the tables is derived from it.
const QStringList& stakeTableNames();
// The name of one stake table.
const QString& stakeTableName(StakeTable table);
// The stake table of a name, letters compared without regard to case, or nullopt.
std::optional<StakeTable> stakeTableOf(const QString& name);

// The posting journal's table.
inline const QString kJournalTable = QStringLiteral("XiaZu");
// How each posting was made, one row a posting (posting/KeptPostings): a
// running number as the other tables' (given by the exchange import alone),
// its Name and Time as its rows carry them, the posting as a text, and the
// rows it is bound to (Rows: each table and rowid, in the order the posting
// writes them; empty where it is bound to none yet).
inline const QString kKeptTable = QStringLiteral("KeptPostings");
// The customer register's table (not the settings section of the same name).
inline const QString kRegisterTable = QStringLiteral("Custom");

// The tables a posting writes: the journal, then the eleven stake tables.
const QStringList& postingTableNames();

// Whether a column of a stake table holds what a row stakes: the numbers of
// Tema, the zodiacs, the colour and range items, the chain stakes. A row with
// none of them filled adds nothing to any figure.
bool isStakeColumn(const QString& column);

} // namespace ost
