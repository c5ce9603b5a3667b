/*
 * Shows and edits the win/loss history. HistoryWindow builds a grid, two period boxes and two
 * buttons from a Layout, and lists rows with the first and last periods copied into the boxes.
 * frmYingKui shows the current customer's or the total's history, with a one-row sums strip under
 * the grid that keeps to the grid's column widths and scrolling, and can narrow the list to a
 * period range. frmYingKuiEdit lists the whole history, lets only digits into its period boxes,
 * and deletes a range. Both turn the boxes into a range through bounds, which warns and returns
 * nothing on a bad period.
 */
#include "settlement/ui/frmYingKui.h"

#include <algorithm>

#include "model/Amount.h"
#include "settlement/Settlement.h"
#include "settlement/ui/ResultGrid.h"
#include "widgets/ui/Fitting.h"
#include "widgets/ui/WindowPlacement.h"
#include "ledger/AppState.h"
#include "ledger/LedgerContext.h"
#include "ledger/Prompter.h"

#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

namespace ost {

HistoryWindow::HistoryWindow(LedgerContext& ledger, const Layout& l, QWidget* parent)
    : QDialog(parent), ledger_(ledger)
{
    setWindowTitle(QStringLiteral("历史盈亏"));
    // The width is fixed and the height comes from the layout: 9570 twips gives 638 pixels for the
    // viewer, 8880 gives 592 for the editor.
    setFixedSize(tw(10110), tw(l.height));
    const QFont font = songFont(12);
    setFont(font);

    MSFlexGrid1 = makeResultGrid(this, twRect(0, 0, 10095, l.gridHeight));
    // An empty fill puts up the eight headers before any rows are listed.
    fillResultGrid(MSFlexGrid1, {}, 1200, GridScroll::Top);

    const auto label = [&](const QString& text, int left, int width) {
        auto* lab = new QLabel(text, this);
        lab->setGeometry(twRect(left, l.labelTop, width, 255));
    };
    label(QString::fromUtf8(l.label1), l.lefts[0], l.label1Width);
    label(QStringLiteral("期 至"), l.lefts[2], 855);
    label(QStringLiteral("期"), l.lefts[4], 375);
    // These design texts stay until listRows is given at least one row.
    const char* designTexts[2] = {"2005001", "2005100"};
    for (int i = 0; i < 2; ++i) {
        Text1[std::size_t(i)] = new QLineEdit(QString::fromLatin1(designTexts[i]), this);
        Text1[std::size_t(i)]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        // Layout lefts 1 and 3 place the two boxes, lefts 0, 2 and 4 the labels between them, and
        // left 5 the first button.
        Text1[std::size_t(i)]->setGeometry(twRect(l.lefts[std::size_t(1 + 2 * i)], l.boxTop, 1335, 375));
    }
    Command1 = new QPushButton(QString::fromUtf8(l.command1), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twRect(l.lefts[5], l.buttonTop, 1935, 615));
    // The caption is wider than the designed button in this toolkit's font: the
    // button grows to the right, into the free space before "退出(&Q)".
    Command1->resize(std::max(Command1->width(), Command1->sizeHint().width()), Command1->height());
    Command2 = new QPushButton(QStringLiteral("退出(&Q)"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twRect(l.command2Left, l.buttonTop, 1935, 615));
    // Enter in a period box runs no button.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);
    connect(Command2, &QPushButton::clicked, this, &QDialog::close);
}

void HistoryWindow::listRows(const std::vector<StoredRow>& rows, QTableWidget* sums)
{
    if (!rows.empty()) {
        // The boxes show the first and last listed periods from column 0, so running the query
        // again with the boxes unchanged lists the same range.
        Text1[0]->setText(cellText(rows.front()[0]));
        Text1[1]->setText(cellText(rows.back()[0]));
    }
    // The list stands at its end, so the latest periods are in view.
    fillResultGrid(MSFlexGrid1, rows, 1200, GridScroll::End);
    std::vector<QWidget*> spanning;
    if (sums) {
        // The sums are wider than the figures they add up: their columns fit them too.
        const QAbstractItemView* strip = sums; // the size hints are public here
        for (int c = 0; c < 8; ++c)
            MSFlexGrid1->setColumnWidth(c, std::max(MSFlexGrid1->columnWidth(c), strip->sizeHintForColumn(c)));
        spanning.push_back(sums);
    }
    // The sums strip is passed along, so the fitting covers it as well as the list.
    showAllColumns(this, MSFlexGrid1, workAreaOf(parentWidget() ? parentWidget() : this), spanning);
    // The sums stay under their columns.
    if (sums)
        for (int c = 0; c < 8; ++c)
            sums->setColumnWidth(c, MSFlexGrid1->columnWidth(c));
}

std::optional<std::pair<double, double>> HistoryWindow::bounds(const QString& title) const
{
    std::array<double, 2> read{};
    for (std::size_t i = 0; i < 2; ++i) {
        const QString text = Text1[i]->text();
        // A blank box leaves 0 as its bound: for example, "2005001" with the second box blank
        // gives (2005001, 0).
        if (text.trimmed().isEmpty())
            continue;
        const auto period = periodNumber(text);
        // The first bad box stops the read, and the second box is not looked at.
        if (!period) {
            ledger_.prompter().message(QStringLiteral("期号应为1到2147483647之间的整数，请重新输入。"), title,
                                       MsgIcon::Warning);
            return std::nullopt;
        }
        read[i] = *period;
    }
    return std::make_pair(read[0], read[1]);
}

namespace {
// The viewer and the editor differ only in these placements and captions.
const HistoryWindow::Layout kViewerLayout{
    9570, 8415, 9120, 9000, 8880, {840, 1200, 2520, 3120, 4440, 4800}, 375, "自",
    "统计指定盈亏纪录(&D)", 8160};
const HistoryWindow::Layout kEditorLayout{
    8880, 8055, 8400, 8280, 8160, {120, 1080, 2400, 3000, 4320, 4680}, 855, "删除 自",
    "删除指定盈亏纪录(&D)", 8040};
} // namespace

frmYingKui::frmYingKui(LedgerContext& ledger, Rows rows, QWidget* parent)
    : HistoryWindow(ledger, kViewerLayout, parent), bolCusYk_(rows == Rows::Customer)
{
    setObjectName(QStringLiteral("frmYingKui"));
    // The sums strip has one row of eight columns, with no headers, scroll bars, selection or
    // focus of its own.
    MSFlexGrid2 = new QTableWidget(1, 8, this);
    MSFlexGrid2->setObjectName(QStringLiteral("MSFlexGrid2"));
    MSFlexGrid2->setGeometry(twRect(0, 8400, 10095, 495));
    MSFlexGrid2->horizontalHeader()->hide();
    MSFlexGrid2->verticalHeader()->hide();
    MSFlexGrid2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFlexGrid2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFlexGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid2->setSelectionMode(QAbstractItemView::NoSelection);
    MSFlexGrid2->setFocusPolicy(Qt::NoFocus);
    // The sums follow the list when it is scrolled sideways.
    connect(MSFlexGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, MSFlexGrid2->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(Command1, &QPushButton::clicked, this, &frmYingKui::Command1Click);

    listSet(historyOf(ledger_, name()));
}

// CusName is read on each call, so a later query uses whoever is the current customer at that
// moment.
QString frmYingKui::name() const { return bolCusYk_ ? ledger_.state().CusName : kTotalName; }

void frmYingKui::listSet(const HistorySet& set)
{
    // Column 0 holds kTotalName in both views; the five sums fill columns 3 to 7 in order.
    MSFlexGrid2->setItem(0, 0, new QTableWidgetItem(kTotalName));
    for (int i = 0; i < 5; ++i)
        MSFlexGrid2->setItem(0, 3 + i, new QTableWidgetItem(cellText(set.sums[std::size_t(i)])));
    listRows(set.rows, MSFlexGrid2);
}

void frmYingKui::Command1Click()
{
    const auto range = bounds(QStringLiteral("历史盈亏"));
    // A bad range leaves the list as it was.
    if (range)
        listSet(historyOf(ledger_, name(), range->first, range->second));
}

frmYingKuiEdit::frmYingKuiEdit(LedgerContext& ledger, QWidget* parent)
    : HistoryWindow(ledger, kEditorLayout, parent)
{
    setObjectName(QStringLiteral("frmYingKuiEdit"));
    // Only the editor filters its period boxes.
    for (QLineEdit* box : Text1)
        box->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &frmYingKuiEdit::Command1Click);
    listRows(wholeHistory(ledger_).rows);
}

bool frmYingKuiEdit::eventFilter(QObject* watched, QEvent* event)
{
    const bool periodBox = watched == Text1[0] || watched == Text1[1];
    // What an input method hands a period box at once keeps its digits alone,
    // as the same characters typed key by key would.
    if (event->type() == QEvent::InputMethod && periodBox) {
        auto* input = static_cast<QInputMethodEvent*>(event);
        QString digits;
        // Characters that are not digits are dropped from the commit string; the replacement start
        // and length are kept, so the preedit text is still replaced as the input method asked.
        for (const QChar c : input->commitString())
            if (isTypedDigit(c))
                digits += c;
        if (digits != input->commitString())
            input->setCommitString(digits, input->replacementStart(), input->replacementLength());
    }
    // The period boxes take digits only; Backspace erases nothing. Keys that type
    // no character (Delete, arrows, Home, End) and the window's own keys pass.
    if (event->type() == QEvent::KeyPress && periodBox) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Backspace)
            return true;
        const QString text = key->text();
        // A single digit, or a key with no text such as an arrow, passes. Tab, Escape and Enter
        // carry control-character text, so they are named one by one. Every other key is
        // swallowed.
        const bool passes = text.isEmpty()
            || (text.size() == 1 && isTypedDigit(text[0]))
            || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Tab
            || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Escape
            || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!passes)
            return true;
    }
    return HistoryWindow::eventFilter(watched, event);
}

void frmYingKuiEdit::Command1Click()
{
    // The operator confirms before the boxes are read, so a bad period is reported only after he
    // has agreed to delete.
    if (!ledger_.prompter().confirm(QStringLiteral("是否删除指定期数盈亏纪录？"),
                                    QStringLiteral("删除盈亏"), MsgIcon::Question))
        return;
    const auto range = bounds(QStringLiteral("删除盈亏"));
    if (!range)
        return;
    deleteHistoryRange(ledger_, range->first, range->second); // a refusal is told
    // The whole history is listed again whether or not the deletion went through.
    listRows(wholeHistory(ledger_).rows);
}

} // namespace ost
