#include "PostingWriter.h"

#include "ledger/AppState.h"
#include "posting/Addict.h"
#include "posting/KeptPostings.h"
#include "posting/PostingDraft.h"
#include "store/Db.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#include <QHash>
#include <QStringList>
#include <sqlite3.h>
#include <stdexcept>

namespace ost::test {

namespace {
QString quoted(const QString& name) { return u'"' + name + u'"'; }
} // namespace

// The rows of many postings, written through SQLite itself with one insert per
// table, prepared once, that names all the table's columns: the stake rows name
// only the numbers staked, so an insert per column list would be prepared anew
// for almost every posting. A column a row leaves out is given the value its
// default stores (the defaults of these tables are constants), and values are
// stored as Qt Sql's driver stores them, a null text as NULL included, so the
// rows are those that inserting the named columns alone stores.
class PostingWriter::RowWriter {
public:
    explicit RowWriter(QSqlDatabase& db) : handle_(sqliteHandle(db)) {}

    // Writes the row; its rowid.
    qint64 write(const QString& table, const Row& row)
    {
        Insert& ins = insertInto(table);
        binds_ = ins.defaults;
        for (const auto& [col, val] : row) {
            const bool nullText = val.metaType().id() == QMetaType::QString && val.toString().isNull();
            binds_[ins.position(col)] = nullText ? QVariant() : val;
        }
        if (!ins.statement->rerun(binds_))
            throw std::runtime_error("cannot write a row of " + table.toStdString());
        return sqlite3_last_insert_rowid(handle_);
    }

private:
    struct Insert {
        QStringList columns;
        Binds defaults;
        std::unique_ptr<Statement> statement;
        QHash<QString, int> positions; // as the rows spell the names

        int position(const QString& col)
        {
            auto it = positions.constFind(col);
            if (it != positions.constEnd())
                return *it;
            for (int i = 0; i < columns.size(); ++i)
                if (columns[i].compare(col, Qt::CaseInsensitive) == 0)
                    return positions[col] = i;
            throw std::runtime_error("no column " + col.toStdString());
        }
    };

    Insert& insertInto(const QString& table)
    {
        auto& ins = inserts_[table];
        if (ins.statement)
            return ins;
        Statement info(handle_, QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)));
        while (info.next()) {
            ins.columns << info.value(1).toString();
            ins.defaults.push_back(info.type(4) == Statement::Type::Null
                                       ? QVariant()
                                       : defaultValue(info.value(4).toString()));
        }
        if (ins.columns.isEmpty())
            throw std::runtime_error("no table " + table.toStdString());
        QStringList cols, marks;
        for (const QString& col : std::as_const(ins.columns)) {
            cols << quoted(col);
            marks << QStringLiteral("?");
        }
        ins.statement = std::make_unique<Statement>(
            handle_, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(quoted(table), cols.join(u','), marks.join(u',')));
        if (!ins.statement->ok())
            throw std::runtime_error("cannot prepare the insert into " + table.toStdString());
        return ins;
    }

    // The value a column's default expression gives, of its own storage class.
    QVariant defaultValue(const QString& expression)
    {
        Statement st(handle_, QStringLiteral("SELECT ") + expression);
        if (!st.next())
            throw std::runtime_error("cannot read the default " + expression.toStdString());
        return st.type(0) == Statement::Type::Null ? QVariant() : st.value(0);
    }

    sqlite3* handle_;
    std::map<QString, Insert> inserts_;
    Binds binds_;
};

PostingWriter::PostingWriter(QSqlDatabase& db)
    : rows_(std::make_unique<RowWriter>(db)), tail_(readJournalTail(db))
{
}

PostingWriter::~PostingWriter() = default;

void PostingWriter::write(AppState& st, const QString& betTime)
{
    PostingDraft d = newDraft(st, postingOf(st, EntryPath::Keypad), st.CusName, betTime);
    addictRows(d, tail_);
    RowBinding bound;
    for (const auto& r : d.rows) {
        bound.push_back({r.table, rows_->write(r.table, r.row)});
        if (r.stake)
            continue;
        // The journal's new last row: its batch number and time string.
        for (const auto& [col, val] : r.row)
            if (col == QLatin1String("idx"))
                tail_.idx = val.toLongLong();
        tail_.time = d.betTime;
    }
    rows_->write(kKeptTable,
                 {{"Time", betTime}, {"Name", d.name}, {"Posting", postingText(d.p)}, {"Rows", bindingText(bound)}});
    st.totals = d.totals;
    st.sel = Selection{};
}

} // namespace ost::test
