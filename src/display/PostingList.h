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
#include <optional>
#include <string_view>
#include <vector>

namespace ost {

struct AppState;

struct ListQuery {
    QString sql;
    db::Binds binds;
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

class PostingListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Runs the query and takes its rows. When the query fails the rows shown stay
    // as they were and false is returned.
    bool refill(QSqlDatabase& db, const ListQuery& query);
    // Brings the list up to date with the query: when the same query filled it
    // last and the journal has only gained rows since (stored after every row it
    // held then, none of them listed before the last listed row), only those rows
    // are read and added; otherwise the list is refilled. A command that changes
    // journal rows in place (rather than deleting or appending them) refills.
    bool refresh(QSqlDatabase& db, const ListQuery& query);
    void clear();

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

    // Whether the list is long enough (30 postings, 31 grid rows with the header)
    // that the window scrolls its last row to the top.
    bool scrollsToLast() const { return rows_.count() >= 30; }

    static QString headerText(int col); // "批次" … "备注"
    static int columnWidthTwips(int col);

private:
    // The cells' texts one after another (a list of a 100 000 postings holds
    // some 3 million cells; one string each would cost most of the memory).
    struct Rows {
        std::vector<char16_t> text;
        std::vector<std::uint32_t> ends; // end in text of each cell, row by row
        QVariant lastIdx;                // the running number of the last row
        std::size_t count() const { return ends.size() / kPostingListColumns; }
        void add(std::u16string_view cell);
        void append(const Rows& more);
    };
    // What the journal held when the list was last filled.
    struct Journal {
        qint64 count = 0;
        qint64 maxRowid = 0;
        QVariantList lastRow; // the row at maxRowid
    };
    static bool readRows(QSqlDatabase& db, const ListQuery& query, Rows& rows, QVariant* firstIdx);
    static std::optional<Journal> journalNow(QSqlDatabase& db);
    static QVariantList journalRow(QSqlDatabase& db, qint64 rowid);

    Rows rows_;
    std::optional<ListQuery> seenQuery_;
    Journal seen_;
};

} // namespace ost
