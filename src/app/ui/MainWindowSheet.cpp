// The fill-in sheet and the combination picker tied to their handlers: the
// sheet's amount boxes filter their keys, and what an input method hands them,
// by the digit limits, "确认上列填单" posts the boxes and leaves them as the
// confirm left them, its losing the focus clears the confirm guard, and
// "组合特码下注(&P)" opens the picker.

#include "entry/FillSheet.h"
#include "entry/zuhe/ui/ZuheDialog.h"
#include "app/ui/MainWindow.h"

#include <QCheckBox>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <optional>
#include <span>

namespace ost {

namespace {

constexpr SheetFamily kFamilies[] = {SheetFamily::Num,  SheetFamily::Sx,   SheetFamily::Bose,
                                     SheetFamily::Bsds, SheetFamily::BsDx, SheetFamily::DxDs,
                                     SheetFamily::Dx,   SheetFamily::Ds,   SheetFamily::HeDs};

// The amount boxes of a family, index 1..count (index 0 unused).
std::span<QLineEdit* const> fillSheetBoxes(const MainWindow::Controls& ui, SheetFamily family)
{
    switch (family) {
    case SheetFamily::Num: return ui.txtInNum;
    case SheetFamily::Sx: return ui.txtInSx;
    case SheetFamily::Bose: return ui.txtInBose;
    case SheetFamily::Bsds: return ui.txtInBsds;
    case SheetFamily::BsDx: return ui.txtInBsDX;
    case SheetFamily::DxDs: return ui.txtInDxDs;
    case SheetFamily::Dx: return ui.txtInDx;
    case SheetFamily::Ds: return ui.txtInDs;
    case SheetFamily::HeDs: return ui.txtInHeDs;
    }
    return {};
}

FillSheet readFillSheet(const MainWindow::Controls& ui)
{
    FillSheet sheet;
    for (SheetFamily family : kFamilies) {
        const auto boxes = fillSheetBoxes(ui, family);
        const auto texts = sheet.boxes(family);
        for (std::size_t i = 1; i < boxes.size() && i < texts.size(); ++i)
            texts[i] = boxes[i]->text();
    }
    sheet.meima = ui.Check6->checkState() != Qt::Unchecked;
    sheet.sanlie = ui.Check5->checkState() != Qt::Unchecked;
    return sheet;
}

void showFillSheet(const MainWindow::Controls& ui, FillSheet& sheet)
{
    for (SheetFamily family : kFamilies) {
        const auto boxes = fillSheetBoxes(ui, family);
        const auto texts = sheet.boxes(family);
        for (std::size_t i = 1; i < boxes.size() && i < texts.size(); ++i)
            if (boxes[i]->text() != texts[i])
                boxes[i]->setText(texts[i]);
    }
}

// The character a key hands to the box's filter; none for the keys that only
// move the cursor or the focus, which the box keeps as they are.
std::optional<QChar> typedChar(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(13);
    case Qt::Key_Backspace: return QChar(8);
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return std::nullopt;
    default: break;
    }
    const QString text = event->text();
    if (text.isEmpty())
        return std::nullopt;
    return text.at(0);
}

// The keys typed in the sheet's boxes and the confirm button's losing the focus.
class SheetEvents : public QObject {
public:
    SheetEvents(Ledger& ledger, MainWindow::Controls& ui, QObject* parent)
        : QObject(parent), ledger_(ledger), ui_(ui)
    {
    }

    void watchBox(QLineEdit* box, SheetFamily family, int index)
    {
        boxes_.insert(box, Place{family, index});
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut && watched == ui_.Command3) {
            fillSheetLostFocus(ledger_);
            return false;
        }
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::InputMethod)
            return false;
        const auto it = boxes_.constFind(watched);
        if (it == boxes_.constEnd())
            return false;
        if (event->type() == QEvent::InputMethod) {
            filterCommit(*it, static_cast<QLineEdit*>(watched), static_cast<QInputMethodEvent*>(event));
            return false;
        }
        const auto key = typedChar(static_cast<QKeyEvent*>(event));
        if (!key)
            return false;
        const Place place = *it;
        auto* box = static_cast<QLineEdit*>(watched);
        switch (fillSheetKeyPress(ledger_, place.family, place.index, *key, int(box->text().size()))) {
        case SheetKey::Pass: return false;
        case SheetKey::Drop: return true;
        case SheetKey::NextBox:
            ui_.txtInNum[std::size_t(place.index + 1)]->setFocus(Qt::TabFocusReason);
            return true;
        }
        return false;
    }

private:
    struct Place {
        SheetFamily family;
        int index;
    };

    // What an input method hands the box at once passes the filter and the
    // limit as the same characters typed one by one would.
    void filterCommit(const Place& place, const QLineEdit* box, QInputMethodEvent* event)
    {
        if (event->commitString().isEmpty())
            return;
        const QString kept =
            fillSheetCommit(ledger_, place.family, place.index, event->commitString(), int(box->text().size()));
        event->setCommitString(kept, event->replacementStart(), event->replacementLength());
    }
    Ledger& ledger_;
    MainWindow::Controls& ui_;
    QHash<QObject*, Place> boxes_;
};

} // namespace

void MainWindow::wireFillSheet()
{
    auto* events = new SheetEvents(ledger_, ui_, this);
    for (SheetFamily family : kFamilies) {
        const auto boxes = fillSheetBoxes(ui_, family);
        for (std::size_t i = 1; i < boxes.size(); ++i)
            events->watchBox(boxes[i], family, int(i));
    }
    ui_.Command3->installEventFilter(events);
    connect(ui_.Command3, &QPushButton::clicked, this, [this] {
        FillSheet sheet = readFillSheet(ui_);
        fillSheetConfirm(ledger_, sheet);
        showFillSheet(ui_, sheet);
    });

    connect(ui_.Command8, &QPushButton::clicked, this, [this] { showZuhe(ledger_, this); });
}

} // namespace ost
