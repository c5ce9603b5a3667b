/*
 * Shows a ZodiacPicker as a Qt dialog: twelve tick boxes in a grid of three rows by four, and
 * three buttons. Each toggle goes to setTicked, and the OK button's enabled state is recomputed
 * from okEnabled(). sync() copies the picker's ticks back into the boxes after a clear, with
 * signals blocked so the copy does not echo back. The cancel button, the close box and Esc all end
 * the picker cancelled. OK closes the dialog only when confirm() accepts. dialogRunner wraps the
 * dialog as a PickerRunner for the label handlers.
 */
#include "entry/zodiac/ui/ZodiacPickerDialog.h"

#include "ledger/AppState.h"
#include "ledger/LedgerContext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ost {

ZodiacPickerDialog::ZodiacPickerDialog(ZodiacPicker& picker, QWidget* parent)
    : QDialog(parent), picker_(picker)
{
    setWindowTitle(ZodiacPicker::title());
    setObjectName(picker.kind() == ZodiacPicker::Kind::DuoXiao ? QStringLiteral("frmSX")
                                                               : QStringLiteral("frmSXPtl"));
    auto* frame = new QGroupBox(ZodiacPicker::frameTitle(), this);
    auto* grid = new QGridLayout(frame);
    for (int i = 1; i <= 12; ++i) {
        auto* b = new QCheckBox(picker.caption(i), frame);
        b->setObjectName(QStringLiteral("Check1_%1").arg(i));
        // Row and column come from i-1; for example, i=5 goes to row 1, column 0.
        grid->addWidget(b, (i - 1) / 4, (i - 1) % 4);
        boxes_[std::size_t(i)] = b;
        // Runs only on toggles after construction, when ok_ exists; sync() blocks the signals it
        // would otherwise cause.
        connect(b, &QCheckBox::toggled, this, [this, i](bool on) {
            picker_.setTicked(i, on);
            ok_->setEnabled(picker_.okEnabled());
        });
    }
    clear_ = new QPushButton(QStringLiteral("清除(&R)"), this);
    cancel_ = new QPushButton(QStringLiteral("取消(&C)"), this);
    ok_ = new QPushButton(QStringLiteral("确定(&K)"), this);
    clear_->setObjectName(QStringLiteral("Command1"));
    cancel_->setObjectName(QStringLiteral("Command2"));
    ok_->setObjectName(QStringLiteral("Command3"));
    // With auto-default off, Enter in the dialog presses none of the three buttons.
    for (QPushButton* b : {clear_, cancel_, ok_})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clear_);
    buttons->addWidget(cancel_);
    buttons->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    connect(clear_, &QPushButton::clicked, this, [this] {
        picker_.clear();
        sync();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        picker_.cancel();
        // Calls the base reject directly because the picker is already cancelled.
        QDialog::reject();
    });
    connect(ok_, &QPushButton::clicked, this, [this] {
        // When the operator declines a non-contiguous pick, the dialog stays open.
        if (picker_.confirm())
            accept();
    });
    sync();
}

void ZodiacPickerDialog::sync()
{
    for (int i = 1; i <= 12; ++i) {
        QCheckBox* b = boxes_[std::size_t(i)];
        // Blocks toggled so setting the box does not call setTicked again.
        const QSignalBlocker block(b);
        b->setChecked(picker_.ticked(i));
    }
    ok_->setEnabled(picker_.okEnabled());
}

void ZodiacPickerDialog::reject()
{
    // Covers the close box and Esc, which bypass the cancel button.
    if (!picker_.finished())
        picker_.cancel();
    QDialog::reject();
}

PickerRunner dialogRunner(QWidget* parent)
{
    return [parent](ZodiacPicker& picker) {
        ZodiacPickerDialog dialog(picker, parent);
        // exec() blocks until the dialog closes; the picker belongs to the caller and outlives the
        // dialog.
        dialog.exec();
    };
}

void duoXiaoLabelMouseUp(LedgerContext& ledger, int n, Qt::MouseButton button, QWidget* parent)
{
    lblDuoXiaoMouseUp(ledger, n, button, dialogRunner(parent));
}

void ptlXiaoLabelMouseUp(LedgerContext& ledger, int n, Qt::MouseButton button, QWidget* parent)
{
    lblPtlXiaoMouseUp(ledger, n, button, dialogRunner(parent));
}

} // namespace ost
