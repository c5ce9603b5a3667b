/*
 * Implements the odds grid as a QTableWidget whose cells are never edited in place. Navigation
 * keys move the current cell, and a typed digit, or an input-method commit of digits, opens a
 * frameless line edit over that cell. Enter in the box checks the text and writes it into the cell
 * the box was opened on. The table's rows are 0-based while OddsCells counts from 1, so every
 * transfer shifts the row by one. Column 0 holds item labels and is kept from being current.
 */
#include "customers/ui/OddsGridEditor.h"

#include "model/Amount.h"
#include "ledger/Prompter.h"

#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace ost {

namespace {
// These keys go to QTableWidget's own handling; every other key press on the grid is consumed by
// keyPressEvent.
bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}
} // namespace

OddsGridEditor::OddsGridEditor(Prompter& prompter, QWidget* parent)
    : QTableWidget(kOddsRows, 3, parent), prompter_(prompter), box_(new QLineEdit(viewport()))
{
    setObjectName(QStringLiteral("MSFlexGrid1"));
    setHorizontalHeaderLabels({oddsHeaderText(0), oddsHeaderText(kOddsColPeilv),
                               oddsHeaderText(kOddsColHuishui)});
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->setSectionsClickable(false);
    // In-place editing is off, so values change only through box_ and confirmEdit.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid for the next widget instead of moving between cells.
    setTabKeyNavigation(false);
    for (int r = 0; r < kOddsRows; ++r)
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem;
            if (c == 0) {
                item->setFlags(Qt::ItemIsEnabled); // the fixed item column
                item->setBackground(palette().button());
            }
            setItem(r, c, item);
        }
    // Tall enough to show every row without scrolling: row height times kOddsRows, plus the
    // header, plus both frame edges; with 30-pixel rows, a 25-pixel header and a 1-pixel frame
    // that is 30*17+25+2 = 537.
    setMinimumHeight(verticalHeader()->defaultSectionSize() * kOddsRows +
                     horizontalHeader()->sizeHint().height() + 2 * frameWidth());

    // The item column cannot be current: a cell chosen there moves to the odds.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
        // row is -1 when the table has no current cell, hence the check before redirecting.
        if (row >= 0 && col == 0)
            setCurrentCell(row, kOddsColPeilv);
    });

    // The box scrolls with the viewport, so it stays over the cell it edits.
    box_->setObjectName(QStringLiteral("Text2"));
    box_->setFrame(false);
    box_->hide();
    // The filter lets eventFilter take Enter from the box before QLineEdit or the dialog sees it.
    box_->installEventFilter(this);
}

void OddsGridEditor::setCells(const OddsCells& cells)
{
    for (int r = 1; r <= kOddsRows; ++r) {
        // Table row r-1 holds key-table row r; labels are rewritten from the key table whatever
        // cells holds in column 0.
        item(r - 1, 0)->setText(oddsItemText(r));
        item(r - 1, kOddsColPeilv)->setText(cells.at(r, kOddsColPeilv));
        item(r - 1, kOddsColHuishui)->setText(cells.at(r, kOddsColHuishui));
    }
}

OddsCells OddsGridEditor::cells() const
{
    OddsCells out;
    for (int r = 1; r <= kOddsRows; ++r)
        for (int c = 0; c < 3; ++c)
            out.at(r, c) = item(r - 1, c)->text();
    return out;
}

void OddsGridEditor::setCurrentOddsCell(int row, int col)
{
    // Rows outside 1..kOddsRows and column 0 are ignored, leaving the current cell as it was.
    if (row >= 1 && row <= kOddsRows && (col == kOddsColPeilv || col == kOddsColHuishui))
        setCurrentCell(row - 1, col);
}

void OddsGridEditor::keyPressEvent(QKeyEvent* event)
{
    if (isNavigationKey(event->key())) {
        QTableWidget::keyPressEvent(event);
        return;
    }
    // Every other key is consumed; a digit starts a new value in the edit box.
    event->accept();
    // Only single-character key texts are offered, and startValue drops any that isTypedDigit
    // rejects, so letters and bare modifiers change nothing.
    const QString text = event->text();
    if (text.size() == 1)
        startValue(text);
}

// What an input method commits at once (as one in full-width mode does) is
// taken as keys are: digits start a new value, anything else is dropped.
void OddsGridEditor::inputMethodEvent(QInputMethodEvent* event)
{
    event->accept();
    startValue(event->commitString());
}

void OddsGridEditor::startValue(const QString& digits)
{
    // An empty commit, any character isTypedDigit rejects, or no current cell opens nothing;
    // otherwise the digits replace the cell's old text, with the cursor placed after them.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isTypedDigit) || !currentIndex().isValid())
        return;
    box_->setText(digits);
    box_->setCursorPosition(int(digits.size()));
    Showtextbox();
}

void OddsGridEditor::Showtextbox()
{
    // Hiding first lets a box that is already open move to the new cell; editing_ is a persistent
    // index, so it still points at its cell if the model changes.
    box_->hide();
    box_->setFont(font());
    editing_ = currentIndex();
    // Inset by one pixel on each side so the box sits inside the cell's grid lines.
    box_->setGeometry(visualRect(editing_).adjusted(1, 1, -1, -1));
    box_->raise();
    box_->show();
    box_->setFocus();
}

void OddsGridEditor::confirmEdit()
{
    const QString text = box_->text();
    // Invalid text keeps the box open and focused for correction, and the cell keeps its old text.
    if (!isOddsCellText(text)) {
        prompter_.message(QStringLiteral("请输入百分数的整数"), QStringLiteral("输入错误"));
        box_->setFocus();
        return;
    }
    // If editing_ no longer points at a cell, the text is dropped but the box still closes.
    if (editing_.isValid())
        item(editing_.row(), editing_.column())->setText(text);
    box_->hide();
    // Focus returns to the grid so arrow keys and digits act on it again.
    setFocus();
}

bool OddsGridEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == box_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            confirmEdit();
            return true; // never reaches the dialog's default button
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

} // namespace ost
