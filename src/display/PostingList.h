#pragma once
// The posting list: the journal rows of the kinds whose boxes are ticked, of all
// customers or of the current one, in running-number order; a table model over
// the query's rows for the main window's list, and the pick of a row for the
// "管理" menu.

#include "shell/store/Db.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <cstdint>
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
    bool scrollsToLast() const { return rows_.size() >= 30; }

    static QString headerText(int col); // "批次" … "备注"
    static int columnWidthTwips(int col);

private:
    std::vector<std::array<QString, kPostingListColumns>> rows_;
};

} // namespace ost
