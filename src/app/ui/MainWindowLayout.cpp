// The main window's controls at their design places (pixels of the design size,
// fifteen twips each). Regions: the view strip and the board (the fill-in sheet
// over it) with the posting list below on the left; the entry frame with the
// ranking grid, the kind filters and the result figures at the top right; the
// result panels under their tab strip at the bottom right. This file places the
// board, the result figures, the entry frame, the kind filters and the two tab
// strips; MainWindowPanels.cpp the posting list, the result panels and the
// fill-in sheet.

#include "model/Numbers.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MainWindowLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>

namespace ost {

namespace {

// A colour as written &HBBGGRR.
QColor vbColor(unsigned bbggrr)
{
    return QColor(int(bbggrr & 0xFF), int((bbggrr >> 8) & 0xFF), int((bbggrr >> 16) & 0xFF));
}

const unsigned kTileGrey = 0xE0E0E0;
const unsigned kZodiacBack = 0xFFC0C0;
const unsigned kPtxBack = 0xFFFFC0;
const unsigned kWaveBack[3] = {0x8080FF, 0xFF8080, 0x80FF80}; // red, blue, green

void setPointSize(QWidget* w, int pt)
{
    QFont f = w->font();
    f.setPointSize(pt);
    w->setFont(f);
}

} // namespace

// The background of a label, box or picture (buttons paint theirs in the button role).
void setBack(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(w->backgroundRole(), c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString indexed(const QString& name, int i) { return QStringLiteral("%1_%2").arg(name).arg(i); }

const QString kMeimaTip = QStringLiteral(
    "选中后所选的生肖（波色、大小、单双）里面的每一个对应的码押相应的金额。不选则是单独按生肖（波色、大小、单双）押注");
const QString kSanlieTip = QStringLiteral(
    "选中后所选的生肖（波色、大小、单双）平均分配到相应的码中押相应的金额，否则按照生肖（波色、大小、单双）的项目来押。");

// --- factories -----------------------------------------------------------------------

QLabel* MainWindow::addLabel(QWidget* parent, const QString& name, const QString& text, const QRect& r)
{
    return placed(new QLabel(text, parent), name, ControlKind::Label, r);
}

// A value label: single-line border, flat, figures to the right.
QLabel* MainWindow::addBoxLabel(QWidget* parent, const QString& name, const QRect& r)
{
    QLabel* l = addLabel(parent, name, QString(), r);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setBack(l, Qt::white);
    return l;
}

QPushButton* MainWindow::addButton(QWidget* parent, const QString& name, const QString& text, const QRect& r)
{
    auto* b = placed(new QPushButton(text, parent), name, ControlKind::Button, r);
    b->setAutoDefault(false);
    return b;
}

QCheckBox* MainWindow::addCheck(QWidget* parent, const QString& name, const QString& text, const QRect& r,
                                StartTicked ticked)
{
    auto* c = placed(new QCheckBox(text, parent), name, ControlKind::CheckBox, r);
    c->setChecked(ticked == StartTicked::Yes);
    return c;
}

QRadioButton* MainWindow::addOption(QWidget* parent, const QString& name, const QString& text, const QRect& r)
{
    return placed(new QRadioButton(text, parent), name, ControlKind::Option, r);
}

QGroupBox* MainWindow::addFrame(QWidget* parent, const QString& name, const QString& title, const QRect& r)
{
    return placed(new QGroupBox(title, parent), name, ControlKind::Frame, r);
}

QFrame* MainWindow::addPicture(QWidget* parent, const QString& name, const QRect& r)
{
    auto* f = placed(new QFrame(parent), name, ControlKind::PictureBox, r);
    f->setFrameStyle(QFrame::Box | QFrame::Plain);
    return f;
}

QLineEdit* MainWindow::addText(QWidget* parent, const QString& name, const QRect& r)
{
    return placed(new QLineEdit(parent), name, ControlKind::TextBox, r);
}

// Cells 1..49 in five columns of ten, top to bottom, each a number caption and
// a value label; the fiftieth place holds the total under the caption "总计".
QLabel* MainWindow::addNumberCells(QWidget* parent, const QString& prefix, QLabel** values,
                                   const QString& totalCaptionName, const QPoint& origin, int rowStep,
                                   int captionW, int valueW)
{
    QLabel* totalCaption = nullptr;
    const int cellW = captionW + valueW + 4;
    for (int n = 1; n <= 50; ++n) {
        const int x = origin.x() + ((n - 1) / 10) * cellW;
        const int y = origin.y() + ((n - 1) % 10) * rowStep;
        const bool total = n == 50;
        QLabel* caption = addLabel(parent, total ? totalCaptionName : indexed(prefix + QStringLiteral("Num"), n),
                                   total ? QStringLiteral("总计") : two(n), QRect(x, y, captionW, rowStep - 1));
        caption->setAlignment(Qt::AlignCenter);
        if (total)
            totalCaption = caption;
        values[n] = addBoxLabel(parent, indexed(prefix, n), QRect(x + captionW, y, valueW, rowStep - 1));
    }
    return totalCaption;
}

// --- board -----------------------------------------------------------------------------

// The board, top to bottom: the number tiles, the zodiac row, then the item
// labels in five rows of eight pairs, the last led by 平特肖.
void MainWindow::buildBoard(QWidget* area)
{
    for (int n = 1; n <= 49; ++n)
        addNumberTile(area, n);
    for (int i = 1; i <= 12; ++i)
        addZodiacLabel(area, i);
    addWaveSizeParityItems(area);
    addWaveParitySizeItems(area);
    addSizeParityDuoXiaoItems(area);
    addPtxItems(area);
}

// A number tile, seven to a row; on it the tick box, the staked amount and the result.
void MainWindow::addNumberTile(QWidget* area, int n)
{
    const int x = 4 + ((n - 1) % 7) * 87;
    const int y = 28 + ((n - 1) / 7) * 41;
    QLabel* tile = addLabel(area, indexed("lblNum", n), QString(), QRect(x, y, 86, 40));
    tile->setFrameStyle(QFrame::Box | QFrame::Plain);
    setBack(tile, vbColor(kTileGrey));
    ui_.lblNum[std::size_t(n)] = tile;

    QCheckBox* chk = addCheck(area, indexed("chkNum", n), QString::number(n), QRect(x + 3, y + 3, 40, 17), StartTicked::No);
    setBack(chk, vbColor(kWaveBack[colourOf(n)]));
    ui_.chkNum[std::size_t(n)] = chk;

    // The amount and the result lie inside the tile and fill themselves with its
    // grey: a new figure repaints the label alone, not the tile beneath it.
    QLabel* ya = addLabel(area, indexed("lblYa", n), QString(), QRect(x + 45, y + 3, 38, 17));
    ya->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setPointSize(ya, 8);
    setBack(ya, vbColor(kTileGrey));
    ui_.lblYa[std::size_t(n)] = ya;

    QLabel* kai = addLabel(area, indexed("lblKai", n), QString(), QRect(x + 3, y + 21, 80, 17));
    kai->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setPointSize(kai, 8);
    setBack(kai, vbColor(kTileGrey));
    ui_.lblKai[std::size_t(n)] = kai;
}

// A zodiac's name with the staked amount beneath.
void MainWindow::addZodiacLabel(QWidget* area, int i)
{
    const int x = 4 + (i - 1) * 51;
    QLabel* sx = addLabel(area, indexed("lblSx", i), QString(), QRect(x, 318, 49, 18));
    sx->setFrameStyle(QFrame::Box | QFrame::Plain);
    sx->setAlignment(Qt::AlignCenter);
    setBack(sx, vbColor(kZodiacBack));
    ui_.lblSx[std::size_t(i)] = sx;
    ui_.lblSxJin[std::size_t(i)] = addBoxLabel(area, indexed("lblSxJin", i), QRect(x, 337, 49, 18));
}

// An item label with its caption before it, at a slot of a row of eight pairs;
// a wave (0..2) colours the caption.
QLabel* MainWindow::addItemPair(QWidget* area, int row, int slot, const QString& caption, const QString& name,
                                int index, int wave)
{
    const int x = 4 + slot * 76;
    const int y = 359 + row * 20;
    QLabel* c = addLabel(area, indexed(name + QStringLiteral("Caption"), index),
                         caption, QRect(x, y, 32, 19));
    c->setAlignment(Qt::AlignCenter);
    if (wave >= 0)
        setBack(c, vbColor(kWaveBack[wave]));
    return addBoxLabel(area, indexed(name, index), QRect(x + 32, y, 42, 19));
}

// Row 0: the three waves, 大, 小, 单, 双 and the total on 特码.
void MainWindow::addWaveSizeParityItems(QWidget* area)
{
    const char* waves[3] = {"红波", "蓝波", "绿波"};
    for (int i = 1; i <= 3; ++i)
        ui_.lblBs[std::size_t(i)] = addItemPair(area, 0, i - 1, QString::fromUtf8(waves[i - 1]), QStringLiteral("lblBs"), i, i - 1);
    ui_.lblDx[1] = addItemPair(area, 0, 3, QStringLiteral("大"), QStringLiteral("lblDx"), 1);
    ui_.lblDx[2] = addItemPair(area, 0, 4, QStringLiteral("小"), QStringLiteral("lblDx"), 2);
    ui_.lblDs[1] = addItemPair(area, 0, 5, QStringLiteral("单"), QStringLiteral("lblDs"), 1);
    ui_.lblDs[2] = addItemPair(area, 0, 6, QStringLiteral("双"), QStringLiteral("lblDs"), 2);
    ui_.lblYa[0] = addItemPair(area, 0, 7, QStringLiteral("特码"), QStringLiteral("lblYa"), 0);
}

// Rows 1 and 2: a wave's odd and even, its small and big, and 和单, 和双.
void MainWindow::addWaveParitySizeItems(QWidget* area)
{
    const char* bsds[6] = {"红单", "红双", "蓝单", "蓝双", "绿单", "绿双"};
    const char* bsdx[6] = {"红小", "红大", "蓝小", "蓝大", "绿小", "绿大"};
    for (int i = 1; i <= 6; ++i) {
        ui_.lblBsDS[std::size_t(i)] = addItemPair(area, 1, i - 1, QString::fromUtf8(bsds[i - 1]), QStringLiteral("lblBsDS"), i, (i - 1) / 2);
        ui_.lblBsDX[std::size_t(i)] = addItemPair(area, 2, i - 1, QString::fromUtf8(bsdx[i - 1]), QStringLiteral("lblBsDX"), i, (i - 1) / 2);
    }
    ui_.lblHeDs[1] = addItemPair(area, 1, 6, QStringLiteral("和单"), QStringLiteral("lblHeDs"), 1);
    ui_.lblHeDs[2] = addItemPair(area, 1, 7, QStringLiteral("和双"), QStringLiteral("lblHeDs"), 2);
}

// Row 3: 大单 .. 小双, then 4肖 .. 6肖.
void MainWindow::addSizeParityDuoXiaoItems(QWidget* area)
{
    const char* dxds[4] = {"大单", "大双", "小单", "小双"};
    for (int i = 1; i <= 4; ++i)
        ui_.lblDxDs[std::size_t(i)] = addItemPair(area, 3, i - 1, QString::fromUtf8(dxds[i - 1]), QStringLiteral("lblDxDs"), i);
    for (int k = 4; k <= 6; ++k)
        ui_.lblDuoXiao[std::size_t(k)] = addItemPair(area, 3, k, QStringLiteral("%1肖").arg(k), QStringLiteral("lblDuoXiao"), k);
}

// Row 4: 平特肖, the label itself the caption (it shows the chosen zodiac later)
// with its total beside it, then 2连肖 .. 4连肖.
void MainWindow::addPtxItems(QWidget* area)
{
    ui_.lblPtx = addLabel(area, QStringLiteral("lblPtx"), QStringLiteral("平特肖"), QRect(4, 439, 102, 19));
    ui_.lblPtx->setFrameStyle(QFrame::Box | QFrame::Plain);
    ui_.lblPtx->setAlignment(Qt::AlignCenter);
    ui_.lblPtx->setToolTip(QStringLiteral("鼠标右键选择平特生肖"));
    setBack(ui_.lblPtx, vbColor(kPtxBack));
    ui_.lblPtXiao = addBoxLabel(area, QStringLiteral("lblPtXiao"), QRect(108, 439, 44, 19));
    for (int k = 2; k <= 4; ++k)
        ui_.lblPtlXiao[std::size_t(k)] = addItemPair(area, 4, k, QStringLiteral("%1连肖").arg(k), QStringLiteral("lblPtlXiao"), k);
}

void MainWindow::buildFigures(QWidget* area)
{
    const struct {
        const char* name;
        const char* heading;
        QLabel** slot;
    } figures[] = {
        {"lblZdlr", "最大利润", &ui_.lblZdlr},
        {"lblZxlr", "最小利润", &ui_.lblZxlr},
        {"lblPjlr", "平均利润", &ui_.lblPjlr},
        {"lblYm", "赢面(%)", &ui_.lblYm},
    };
    int y = 252;
    for (const auto& f : figures) {
        addLabel(area, QLatin1String(f.name) + QStringLiteral("Caption"), QString::fromUtf8(f.heading), QRect(1098, y, 58, 19));
        *f.slot = addBoxLabel(area, QLatin1String(f.name), QRect(1158, y, 120, 19));
        y += 22;
    }
    addLabel(area, QStringLiteral("lblHejiCaption"), QStringLiteral("总计特|平特|平特连"), QRect(1098, 342, 180, 18));
    ui_.lblHeji = addBoxLabel(area, QStringLiteral("lblHeji"), QRect(1098, 361, 180, 19));
    addLabel(area, QStringLiteral("lblHeshuiCaption"), QStringLiteral("总水特|平特|平特连"), QRect(1098, 386, 180, 18));
    ui_.lblHeshui = addBoxLabel(area, QStringLiteral("lblHeshui"), QRect(1098, 405, 180, 19));
}

// --- entry frame --------------------------------------------------------------------------

void MainWindow::buildEntryFrame(QWidget* area)
{
    QGroupBox* f = ui_.Frame2 = addFrame(area, QStringLiteral("Frame2"), QString(), QRect(618, 0, 474, 458));

    addLabel(f, QStringLiteral("lblText1"), QStringLiteral("下注项目"), QRect(8, 16, 56, 24));
    ui_.Text1 = addText(f, QStringLiteral("Text1"), QRect(66, 16, 400, 24));

    auto* combo = new QComboBox(f);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    ui_.Combo1 = placed(combo, QStringLiteral("Combo1"), ControlKind::ComboBox, QRect(8, 46, 132, 26));
    ui_.Command5 = addButton(f, QStringLiteral("Command5"), QStringLiteral("客户管理"), QRect(146, 45, 132, 28));

    // The amount box over the keypad.
    ui_.Text2 = addText(f, QStringLiteral("Text2"), QRect(8, 78, 132, 30));
    ui_.Text2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setPointSize(ui_.Text2, 12);

    // Keypad: 7 8 9 / 4 5 6 / 1 2 3 / 0 00 确认.
    const int keyOrder[4][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}, {0, 10, -1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            const QRect place(8 + c * 45, 112 + r * 36, 42, 34);
            const int k = keyOrder[r][c];
            if (k < 0) {
                ui_.cmdNumOK = addButton(f, QStringLiteral("cmdNumOK"), QStringLiteral("确认"), place);
                continue;
            }
            ui_.cmdNum[std::size_t(k)] = addButton(f, indexed("cmdNum", k),
                                                   k == 10 ? QStringLiteral("00") : QString::number(k), place);
        }

    QGroupBox* way = addFrame(f, QStringLiteral("fraXiazhuFangshi"), QStringLiteral("下注方式"), QRect(146, 76, 132, 48));
    ui_.Option3[0] = addOption(way, QStringLiteral("Option3_0"), QStringLiteral("每码"), QRect(8, 20, 56, 22));
    ui_.Option3[1] = addOption(way, QStringLiteral("Option3_1"), QStringLiteral("每项"), QRect(68, 20, 56, 22));
    ui_.Option3[0]->setToolTip(QStringLiteral("所选的特码（生肖、波色、大小、单双）里面的每一项押相应的金额"));
    ui_.Option3[1]->setToolTip(QStringLiteral("所选的特码（生肖、波色、大小、单双）里面的总共押相应的金额，每一项平分总金额。"));
    ui_.Option3[0]->setChecked(true);

    QGroupBox* side = addFrame(f, QStringLiteral("fraChiTu"), QStringLiteral("吃吐码"), QRect(146, 128, 132, 66));
    ui_.Option2[0] = addOption(side, QStringLiteral("Option2_0"), QStringLiteral(" 买进(吃码)"), QRect(8, 20, 118, 21));
    ui_.Option2[1] = addOption(side, QStringLiteral("Option2_1"), QStringLiteral(" 卖出(吐码)"), QRect(8, 41, 118, 21));
    ui_.Option2[0]->setToolTip(QStringLiteral("买下家的码"));
    ui_.Option2[1]->setToolTip(QStringLiteral("卖给上游"));
    ui_.Option2[0]->setChecked(true);

    QGroupBox* money = addFrame(f, QStringLiteral("fraXiazhuZijin"), QStringLiteral("下注资金"), QRect(146, 198, 132, 58));
    ui_.Check1 = addCheck(money, QStringLiteral("Check1"), QStringLiteral("每码"), QRect(8, 18, 56, 19), StartTicked::Yes);
    ui_.Check4 = addCheck(money, QStringLiteral("Check4"), QStringLiteral("集合散列"), QRect(8, 37, 118, 19), StartTicked::No);
    ui_.Check1->setToolTip(kMeimaTip);
    ui_.Check4->setToolTip(kSanlieTip);

    const struct {
        const char* name;
        const char* text;
        QPushButton** slot;
    } buttons[] = {
        {"Command6", "全码选中(&A)", &ui_.Command6},     {"Command7", "清除", &ui_.Command7},
        {"Command8", "组合特码下注(&P)", &ui_.Command8}, {"Command9", "删除上一投注(&D)", &ui_.Command9},
        {"Command10", "删除客户下注(&E)", &ui_.Command10}, {"Command11", "修改上一投注(&R)", &ui_.Command11},
        {"Command12", "清空已下注(&P)", &ui_.Command12},
    };
    int i = 0;
    for (const auto& b : buttons) {
        *b.slot = addButton(f, QLatin1String(b.name), QString::fromUtf8(b.text),
                            QRect(8 + (i % 2) * 138, 264 + (i / 2) * 46, 132, 38));
        ++i;
    }

    // The ranking grid: 50 rows as designed, row 0 the header, the number and its result.
    auto* grid = placed(new QTableWidget(49, 2, f), QStringLiteral("MSFlexGrid2"), ControlKind::Grid,
                        QRect(284, 46, 182, 404));
    grid->setHorizontalHeaderLabels({QStringLiteral("号码"), QStringLiteral("盈亏金额")});
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui_.MSFlexGrid2 = grid;
}

// --- kind filters ----------------------------------------------------------------------------

void MainWindow::buildFilterFrame(QWidget* area)
{
    QGroupBox* f = ui_.Frame1 = addFrame(area, QStringLiteral("Frame1"), QString(), QRect(1098, 0, 180, 246));
    const struct {
        const char* name;
        const char* text;
        QCheckBox** slot;
    } kinds[] = {
        {"chkTm", "特码", &ui_.chkTm},       {"chkSx", "生肖", &ui_.chkSx},
        {"chkPtx", "平特肖", &ui_.chkPtx},   {"chkPtlx", "平特连肖", &ui_.chkPtlx},
        {"chkBs", "波色", &ui_.chkBs},       {"chkBsDs", "波色单双", &ui_.chkBsDs},
        {"chkBsDx", "波色大小", &ui_.chkBsDx}, {"chkDx", "大小", &ui_.chkDx},
        {"chkDxDs", "大小单双", &ui_.chkDxDs}, {"chkDs", "单双", &ui_.chkDs},
        {"chkHeds", "和单双", &ui_.chkHeds}, {"chkDuoXiao", "多肖", &ui_.chkDuoXiao},
    };
    // The presets sit at the top: option buttons keep their design place when the
    // frame grows, so nothing scaled may lie above them.
    ui_.Option1[0] = addOption(f, QStringLiteral("Option1_0"), QStringLiteral("全选"), QRect(8, 12, 52, 20));
    ui_.Option1[1] = addOption(f, QStringLiteral("Option1_1"), QStringLiteral("特码"), QRect(60, 12, 52, 20));
    ui_.Option1[2] = addOption(f, QStringLiteral("Option1_2"), QStringLiteral("特肖波"), QRect(112, 12, 64, 20));
    ui_.Option1[0]->setChecked(true);
    int i = 0;
    for (const auto& k : kinds) {
        *k.slot = addCheck(f, QLatin1String(k.name), QString::fromUtf8(k.text),
                           QRect(8 + (i % 2) * 84, 36 + (i / 2) * 20, 82, 19), StartTicked::Yes);
        ++i;
    }
    ui_.Check2 = addCheck(f, QStringLiteral("Check2"), QStringLiteral("扣除回水"), QRect(8, 158, 164, 19), StartTicked::Yes);
    ui_.Check3 = addCheck(f, QStringLiteral("Check3"), QStringLiteral("盈亏金额显示"), QRect(8, 178, 164, 19), StartTicked::Yes);
    ui_.Command1 = addButton(f, QStringLiteral("Command1"), QStringLiteral("清空"), QRect(8, 204, 164, 32));
}

// --- tab order -------------------------------------------------------------------------------

// Tab leaves the two lists as it leaves any control, and walks the entry frame in
// the order of the work: the customer, what is bet, the amount, "确认".
void MainWindow::setWorkTabOrder()
{
    ui_.MSFlexGrid1->setTabKeyNavigation(false);
    ui_.MSFlexGrid2->setTabKeyNavigation(false);
    setTabOrder(ui_.Combo1, ui_.Text1);
    setTabOrder(ui_.Text1, ui_.Text2);
    setTabOrder(ui_.Text2, ui_.cmdNumOK);
}

// --- tab strips ------------------------------------------------------------------

void MainWindow::buildTabStrips(QWidget* area)
{
    ui_.TabStrip1 = placed(new QTabBar(area), QStringLiteral("TabStrip1"), ControlKind::TabStrip,
                           QRect(618, 462, 660, 24));
    for (const char* caption : {"亏损超额统计", "盈亏图形显示", "推荐最忧抛售", "每码超限额统计"})
        ui_.TabStrip1->addTab(QString::fromUtf8(caption));
    ui_.TabStrip1->setExpanding(false);
    ui_.TabStrip1->setDrawBase(false);

    ui_.TabStrip2 = placed(new QTabBar(area), QStringLiteral("TabStrip2"), ControlKind::TabStrip,
                           QRect(4, 2, 610, 24));
    for (const char* caption : {"所有用户总计", "当前用户统计", "当前用户填单式投注"})
        ui_.TabStrip2->addTab(QString::fromUtf8(caption));
    ui_.TabStrip2->setExpanding(false);
    ui_.TabStrip2->setDrawBase(false);

    forwardKeys({ui_.TabStrip1, ui_.TabStrip2});
    connect(ui_.TabStrip1, &QTabBar::currentChanged, this, &MainWindow::tabStrip1Click);
    connect(ui_.TabStrip2, &QTabBar::currentChanged, this, &MainWindow::tabStrip2Click);
}

} // namespace ost
