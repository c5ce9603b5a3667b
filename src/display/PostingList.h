#pragma once
// The posting list: the journal rows of the kinds whose boxes are ticked, of all
// customers or of the current one, in running-number order; a table model over
// the query's rows for the main window's list, and the pick of a row for the
// "管理" menu.

#include "store/Db.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace ost {

struct AppState;

struct ListQuery {
    QString sql;
    Binds binds;
};

// The list query of the overall view (XianShiFlex) and of the current customer's
// (XianShiFlexCustom). Journal rows of 平特肖, 平特连肖 and 多肖 postings carry the
// 生肖 flag and go with its box. An empty current customer selects no rows.
ListQuery XianShiFlexQuery(const AppState& st);
ListQuery XianShiFlexCustomQuery(const AppState& st);
// The one of the current view.
ListQuery postingListQuery(const AppState& st);

inline constexpr int kPostingListColumns = 9;

// What a right click on the list picks: the header row gives "下注时间", "下注项", 0.
struct PostingPick {
    QString SltTime;
    QString SltBet;
    std::int32_t SltMoney = 0;
};

// The list reads only what is shown: it knows how many rows the query lists (a
// count by query) and reads them a page at a time as the view asks for them,
// keeping a few pages. The pages next to one already read continue from its
// first or last row; others are found by their place from the nearer end, so
// the newest rows, shown first, are the quickest to read.
class PostingListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Counts the query's rows and reads again from them what is shown; the
    // connection must stay open while the list shows them. When the query fails
    // the rows shown stay as they were and false is returned.
    bool refill(QSqlDatabase& db, const ListQuery& query);
    // Brings the list up to date with the query: when the same query filled it
    // last and the journal has only gained rows since (every row it held then is
    // still there as it was, none of the new ones listed before the last listed
    // row), only those rows are counted and added; when its rows were only
    // changed in place (see changedInPlace), only the rows changed are read
    // again; otherwise the list is refilled.
    bool refresh(QSqlDatabase& db, const ListQuery& query);
    void clear();
    // What the last refill or refresh did to the rows: read them again or
    // added some (a view shows the newest again), only changed some where
    // they stand (reported by dataChanged), or nothing.
    enum class Refreshed { Moved, InPlace, Nothing };
    Refreshed refreshed() const { return refreshed_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // A cell's text; the header texts for row -1.
    QString text(int row, int col) const;

    // The pick of a row: the time (column 2), the item (column 3) and the amount
    // (column 4: its leading number, halves to even). A row outside the list, such
    // as -1 for the header row, picks the header texts.
    PostingPick pickRow(int row) const;


    static QString headerText(int col); // "批次" … "备注"
    static int columnWidthTwips(int col);

    // Pages read and kept now (for measuring what showing the list reads).
    std::size_t pagesHeld() const { return pages_.size(); }

    // Rows read per page, and pages kept.
    static constexpr int kPageRows = 64;
    static constexpr std::size_t kPagesKept = 48;

private:
    // Where a row sorts: its running number and rowid.
    struct Key {
        QVariant idx;
        qint64 rowid = 0;
    };
    // A page's cells' texts one after another.
    struct Page {
        std::vector<char16_t> text;
        std::vector<std::uint32_t> ends; // end in text of each cell, row by row
        Key first, last;
        std::vector<qint64> rowids; // of its rows, when the query gives them
        std::uint64_t used = 0;
        int count() const { return int(ends.size() / kPostingListColumns); }
    };
    // What the journal held when the list was last filled.
    struct Journal {
        EditMark mark; // unchanged while rows are only appended
        qint64 maxRowid = 0;
        LowestEdit edited; // what the look found edited since the look before
    };
    // The list query taken apart: the condition of the list's own queries (empty
    // for another query, which is read from its start only).
    struct Source {
        ListQuery query;
        QString condition;
    };

    // How many rows a query listed up to a rowid (none: counted from the start),
    // and as many before the last rows counted: the rows of the journal's last
    // posting or those added since the count before. A delete or change of rows
    // only beyond that takes the count back to it when the edit log cannot
    // tell what the edits took out and put in.
    struct Upto {
        std::optional<qint64> upTo;
        qint64 rows = 0;
    };
    struct Counted : Upto {
        Upto before;
        QString condition; // the query's, and its binds: which rows it counts
        Binds binds;
    };
    // Queries counted, kept for the next refill with the same query. A count
    // up to a rowid assumes, and is put right, taken back to its count before
    // or dropped when a look at the journal (journalNow) finds otherwise (the
    // list shown before holds only while the looks' marks are equal, the rows
    // a refresh adds to also when rows only changed in place, see
    // changedInPlace):
    // - every row that left or entered the rowids counted since the look
    //   before (deleted, changed, or stored in a rowid that rows deleted from
    //   the end gave up) is in the edit log, which the look bounds: the
    //   count takes their signs in and holds only up to the journal's end.
    //   Where the log ran past what it takes, these two instead:
    //   - no row up to it deleted or changed by this connection (the edit
    //     mark's edits and lowest rowid edited);
    //   - no row stored since took a rowid up to it, as rows deleted from the
    //     end, or all of them, let the next ones do (the mark's floor);
    // - no commit by another connection, and the file's layout the same (the
    //   mark's versions);
    // - no look made inside a transaction that was then rolled back (no mark
    //   there), and the same connection, not opened again (countedOn_ and the
    //   mark's counter).
    // Each is changed alone in posting_list_refresh_test (AnyOtherChange…,
    // AListReadInsideAnUndoneTransaction…), posting_list_counts_test,
    // edit_mark_test and the command sequences'
    // EachAssumptionOfAKeptCountChangedAlone.
    static constexpr std::size_t kCountsKept = 64;

    // What the list shows: its query, its rows, the journal as it saw it and
    // the pages read.
    struct Shown {
        std::optional<Source> source;
        int count = 0;
        QVariant lastIdx;
        Journal seen;
        std::map<int, Page> pages;
    };
    // Shows again the list shown before the last refill when it is that of the
    // query and the journal is still as it saw it; false, and nothing done, otherwise.
    bool showAgain(QSqlDatabase& db, const Source& source, const std::optional<Journal>& now);
    // Keeps what the list shows now as the list shown before.
    void keepShown();

    // Refills the list as the journal now stands (one look at it).
    bool refillAt(QSqlDatabase& db, const ListQuery& query, const std::optional<Journal>& now);

    // Rows changed in place (PostingChanges.cpp). When the journal's edits
    // since the list's last look only changed rows where they stood, the list
    // keeps its count, its last running number and every page but those that
    // hold a changed row, which it lets go and reports with dataChanged, cell
    // by cell, over the changed rows, and returns true; false, and nothing
    // done, otherwise. The rows kept assume, as the look and the edit log of
    // its period tell:
    // - the look before this one found the edits the list's last look found
    //   (no look between them let log entries go), on the same connection,
    //   not opened again (the mark's counter), with no commit by another
    //   connection and the file's layout the same (the mark's versions), and
    //   the period logged whole;
    // - the journal ends at the same rowid, and each rowid edited holds a row
    //   now when it held one then (its signs sum to nothing);
    // - every entry of a rowid holds the list's condition alike, and has the
    //   same running number, of the same type: the row keeps its place, listed
    //   or not, and the list its count;
    // - a view shows no row of a page not held, unless a page read was let go
    //   since the list was filled (letGo_): a changed row in no page held then
    //   has the whole list reported changed.
    // Each is changed alone in posting_list_changes_test
    // (EachAssumptionOfAChangeInPlaceChangedAlone…, ARowChangedInAPageLetGo…).
    bool changedInPlace(QSqlDatabase& db, const Journal& now);
    // The rowids the edits changed in place among the rows the list shows;
    // nullopt when an edit did more (see changedInPlace).
    std::optional<std::vector<qint64>> listedChangedInPlace(QSqlDatabase& db, const Journal& now) const;

    // The counts kept (PostingCounts.cpp): a look at the journal, which
    // puts them right or drops them as it finds it.
    std::optional<Journal> journalNow(QSqlDatabase& db);
    // Keeps the counts of rows all below the lowest rowid edited and at or
    // below the floor of the rowids, takes the others back to their count
    // before when that lies there, drops the rest.
    void keepCountsBelow(const LowestEdit& lowest);
    // Takes the rows that the edits of a look period took out of each count,
    // or put in, from the edit log, and ends each count at the journal's end;
    // drops a count that cannot be put right.
    void takeInEdits(QSqlDatabase& db, qint64 look, qint64 maxRowid);
    // The rows one of the list's own queries lists up to the journal's end:
    // counted once per query, then only the rows added since.
    std::optional<qint64> countListed(QSqlDatabase& db, const Source& source, const Journal& now);
    static QString countKey(const Source& source);
    // The rows a refresh added to the list, counted on: the count of its query
    // then stands at the journal's end, and its count before at where it stood.
    void countAdded(const Source& source, qint64 added, qint64 upTo);
    const Page* page(int index) const;
    bool readPage(int index, Page& out) const;
    // How a page's query gives its rows: in the list's order or the reverse
    // (read back from a later row), and with the rowid after the listed
    // columns (the list's own queries) or without.
    enum class RowOrder { AsListed, Reversed };
    enum class RowKey { Rowid, None };
    static bool readInto(QSqlDatabase& db, const QString& sql, const Binds& binds, RowOrder order, RowKey key,
                         Page& out);

    QSqlDatabase* db_ = nullptr;
    std::optional<Source> source_;
    int count_ = 0;
    QVariant lastIdx_; // the running number of the last row listed
    Journal seen_;
    mutable std::map<int, Page> pages_;
    mutable std::uint64_t uses_ = 0;
    // A page read since the list was filled was let go: a view may show rows
    // of it that no kept page holds.
    mutable bool letGo_ = false;
    Refreshed refreshed_ = Refreshed::Nothing;
    // The counts hold while every look at the journal finds the rows of the
    // look before as they were.
    QSqlDatabase* countedOn_ = nullptr;
    std::optional<EditMark> lastLook_;
    std::map<QString, Counted> counted_; // by condition and binds
    // The list shown before the last refill (the other view, the kind boxes
    // before the last click), so that going back to it reads nothing again.
    std::optional<Shown> before_;
};

// The posting list's column titles alone, for the list's horizontal header: a
// model that is never reset, so that refilling the list neither measures the
// titles again nor repaints them. Its titles are PostingListModel's.
class PostingListTitles : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
};

} // namespace ost
