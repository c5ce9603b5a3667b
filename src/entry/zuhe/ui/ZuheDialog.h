#pragma once
// The combination picker window ("组合投注"): the number boxes that show the
// picked set, the filter toggles in their frames, "逻辑或"/"逻辑和", "全部清除",
// "确定(&K)" and "取消(&C)". Closing it by its close box acts as "取消(&C)".

#include "entry/zuhe/Zuhe.h"

#include <QDialog>
#include <array>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace ost {

class LedgerContext;

class ZuheDialog : public QDialog {
    Q_OBJECT
public:
    ZuheDialog(bool ign49, const std::array<QString, 13>& sxNames, QWidget* parent = nullptr);

    const ZuhePicker& picker() const { return picker_; }

    QCheckBox* chkNum(int n) const { return chkNum_[std::size_t(n)]; }
    QPushButton* filterButton(const ZuheBox& box) const;
    QRadioButton* optLj(int index) const { return optLj_[std::size_t(index)]; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancle() const { return cmdCancle_; }
    QPushButton* clearButton() const { return command10_; }

private:
    struct FilterFrames;
    QGroupBox* addNumberBoxes();
    FilterFrames addFilterFrames(QGroupBox* numbers);
    void addFilterToggles(FilterFrames& frames, const std::array<QString, 13>& sxNames);
    static QWidget* frameOf(const FilterFrames& frames, ZuheGroup group);
    static void placeToggle(FilterFrames& frames, const ZuheBox& box, QPushButton* toggle);
    void addClearButton(FilterFrames& frames);
    QGroupBox* addLogicChoice();
    void addOkCancel();
    void arrange(QVBoxLayout* root, const FilterFrames& frames, QGroupBox* logic);
    void showPicked();

    ZuhePicker picker_;
    std::array<QCheckBox*, 50> chkNum_{};
    std::vector<QPushButton*> filters_; // in the order of zuheBoxes()
    std::array<QRadioButton*, 2> optLj_{};
    QPushButton* command10_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancle_ = nullptr;
};

// "组合特码下注(&P)" of the main window: shows the picker modally over parent
// and adds a confirmed pick to the board's selection.
void showZuhe(LedgerContext& ledger, QWidget* parent);

} // namespace ost
