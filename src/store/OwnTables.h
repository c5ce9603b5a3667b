#pragma once
// The tables of the program's own in a ledger file (KeptPostings), beside the
// ones it is delivered with: the statement that makes a table of a layout
// (also used by Store for a file made new), the check at start-up that a
// table of ours found in a file is one the program can read and write, the
// parts a file of an earlier version lacks added to it, and, where the file
// cannot take them, the same tables standing in for the connection. Store
// uses these as it opens a file.

#include "store/Schema.h"

#include <QSqlDatabase>
#include <QString>

namespace ost {

// "CREATE TABLE "name" ("col" type, …)", with another verb where given
// ("CREATE TABLE IF NOT EXISTS", "CREATE TEMP TABLE …").
QString tableSql(const TableDef& t, const QString& verb = QStringLiteral("CREATE TABLE"));

// What is wrong with a table of ours that a file holds under its name, as
// the start-up tells it after "数据文件 … 的数据表 KeptPostings ", with what
// to do; empty where the file holds none (it is made) or one the program can
// use: every column of the layout, but for those added since an earlier
// version (ColumnDef::added; they are added at start-up), and nothing that
// would refuse or alter what the program writes there: a view in its place,
// a column that must not be empty (NOT NULL without a default), a key (a
// PRIMARY KEY, a UNIQUE constraint or index), a trigger.
QString ownTableFault(QSqlDatabase& db, const TableDef& t);

// Makes the tables of our own, the columns added to them since an earlier
// version and the indexes a file lacks, all or none; false (why in *error)
// when the file cannot take them.
bool createOwnParts(QSqlDatabase& db, const FileLayout& layout, QString* error);

// For a file that cannot take them (its folder or the file read-only): each
// table of ours that the file lacks, or holds without the columns added
// since, is made for the connection alone in its temporary schema, which a
// name without a schema finds first: empty, or holding the file's rows (their
// rowids kept) with the added columns empty. The file then reads as one that
// holds them. Every command that writes them writes the file's own tables in
// the same transaction, which the file refuses, saying why.
void standInOwnTables(QSqlDatabase& db, const FileLayout& layout);

} // namespace ost
