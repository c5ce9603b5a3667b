#pragma once
// The history windows, both captioned "历史盈亏": the viewer lists the current
// customer's rows or the total rows with a strip of their sums and narrows them
// to a period range; the editor lists every row and deletes a period range.

#include "settlement/History.h"

#include <QDialog>
#include <array>
#include <optional>
#include <utility>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ost {

class LedgerContext;

// What both history windows share: the grid, the two period boxes and the two
// buttons, and the listing of a set of rows.
class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    QTableWidget* MSFlexGrid1 = nullptr;
    std::array<QLineEdit*, 2> Text1{};
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

    // Where the controls of one window stand (twips).
    struct Layout {
        int height, gridHeight;
        int labelTop, boxTop, buttonTop;
        std::array<int, 6> lefts; // label 1, box 0, label 2, box 1, label 3, button 1
        int label1Width;
        const char* label1;
        const char* command1;
        int command2Left;
    };

protected:
    HistoryWindow(LedgerContext& ledger, const Layout& layout, QWidget* parent);

    // Lists rows: the boxes take the first and the last period (kept when there
    // are no rows), the grid the rows under the headers, the window widening to
    // show every column. sums, when given, is the strip of sums under the grid:
    // the columns fit its texts too, and it keeps under them.
    void listRows(const std::vector<StoredRow>& rows, QTableWidget* sums = nullptr);
    // The period range of the two boxes, each read by its leading number; an
    // empty box reads 0. A box holding anything but a period number (whole,
    // 1 to 2147483647) is refused with a message under the title given, and
    // there is no range.
    std::optional<std::pair<double, double>> bounds(const QString& title) const;

    LedgerContext& ledger_;
};

class frmYingKui : public HistoryWindow {
    Q_OBJECT
public:
    // Whose rows the window lists: the current customer's, or the total rows.
    enum class Rows { Customer, Total };
    frmYingKui(LedgerContext& ledger, Rows rows, QWidget* parent = nullptr);

    // "统计指定盈亏纪录(&D)": the rows and sums of the period range in the boxes.
    void Command1Click();

    QTableWidget* MSFlexGrid2 = nullptr; // the sums strip

private:
    QString name() const;
    void listSet(const HistorySet& set);

    bool bolCusYk_;
};

class frmYingKuiEdit : public HistoryWindow {
    Q_OBJECT
public:
    frmYingKuiEdit(LedgerContext& ledger, QWidget* parent = nullptr);

    // "删除指定盈亏纪录(&D)": after the confirmation, deletes every row of the
    // periods in the boxes and lists what remains.
    void Command1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace ost
