#pragma once
// The window of the zodiac pickers: twelve tick boxes captioned with the zodiac
// names and the buttons "清除(&R)", "取消(&C)" and "确定(&K)". It shows a
// ZodiacPicker and hands every click to it; closing it with its close box (or
// Esc) cancels the pick.

#include "entry/zodiac/ZodiacPicker.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QPushButton;

namespace ost {

class ZodiacPickerDialog : public QDialog {
    Q_OBJECT
public:
    ZodiacPickerDialog(ZodiacPicker& picker, QWidget* parent = nullptr);

    QCheckBox* box(int i) const { return boxes_[std::size_t(i)]; } // 1..12
    QPushButton* clearButton() const { return clear_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* okButton() const { return ok_; }

    void reject() override; // the close box and Esc: cancel

private:
    void sync();

    ZodiacPicker& picker_;
    std::array<QCheckBox*, 13> boxes_{};
    QPushButton* clear_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// Runs pickers as modal windows over parent.
PickerRunner dialogRunner(QWidget* parent);

// The board labels lblDuoXiao and lblPtlXiao, their pickers shown over parent.
void duoXiaoLabelMouseUp(LedgerContext& ledger, int n, Qt::MouseButton button, QWidget* parent);
void ptlXiaoLabelMouseUp(LedgerContext& ledger, int n, Qt::MouseButton button, QWidget* parent);

} // namespace ost
