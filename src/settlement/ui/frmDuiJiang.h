#pragma once
// The result list of the last settlement, "兑奖（双击任意列可就该列排序）": sorted by
// a double click on a column, largest first, and written to a workbook.

#include "display/print/Opener.h"
#include "settlement/History.h"

#include <QUrl>
#include <QWidget>
#include <functional>
#include <vector>

class QPushButton;
class QTableWidget;

namespace ost {

class LedgerContext;

class frmDuiJiang : public QWidget {
    Q_OBJECT
public:
    explicit frmDuiJiang(LedgerContext& ledger, QWidget* parent = nullptr);

    // Reads the result list again, in stored order.
    void reload();
    // Orders the list by a column (0..7), largest first, read afresh.
    void sortByColumn(int column);
    // "导出到excel表打印": writes Duijiang.xlsx in the data folder and opens it.
    // Returns false when the list could not be written or opened (the operator
    // has been told).
    bool exportList();

    // How the written workbook is opened (tests replace it).
    using Opener = ost::Opener;
    void setOpener(Opener opener) { opener_ = std::move(opener); }

    QTableWidget* MSFlexGrid1 = nullptr;
    QPushButton* Command1 = nullptr;

private:
    void list(std::vector<StoredRow> rows);

    LedgerContext& ledger_;
    Opener opener_;
};

// Shows the result list, modeless: an open one (a window of parent) is read
// again and brought to the front.
frmDuiJiang* showResultList(LedgerContext& ledger, QWidget* parent);

} // namespace ost
