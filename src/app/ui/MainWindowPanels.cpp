// The main window's lists and panels at their design places: the posting list
// under the board, the four result panels under their tab strip, and the
// fill-in sheet over the board. The controls of the other regions are placed in
// MainWindowLayout.cpp.

#include "app/ui/MainWindow.h"
#include "app/ui/ResultBarTile.h"
#include "app/ui/MainWindowLayout.h"
#include "entry/FillSheet.h"
#include "widgets/ui/RowsHeader.h"
#include "widgets/ui/SteadyScrollBar.h"
#include "widgets/ui/TextCellDelegate.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <utility>

namespace ost {

namespace {

// The posting list. Its current row is the header's until the operator picks a
// row: coming into focus it does not make the first posting current. Its
// vertical scroll bar repaints only when it looks otherwise: kept at the newest
// row, the list changes range by a few rows after every command; and its
// row header takes a delete's few rows fewer without walking every row.
class PostingGrid : public QTableView {
public:
    explicit PostingGrid(QWidget* parent) : QTableView(parent)
    {
        setVerticalHeader(new RowsHeader(Qt::Vertical, this));
        auto* bar = new SteadyScrollBar(Qt::Vertical);
        setVerticalScrollBar(bar);
        // The view's own connections to its bar are made once, to the first:
        // made again to this one, as the view made them.
        connect(bar, &QScrollBar::actionTriggered, this, &PostingGrid::verticalScrollbarAction);
        connect(bar, &QScrollBar::valueChanged, this, &PostingGrid::verticalScrollbarValueChanged);
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QAbstractScrollArea::focusInEvent(event);
        viewport()->update();
    }
};

} // namespace

// --- posting list -----------------------------------------------------------------------------

void MainWindow::buildPostingList(QWidget* area)
{
    auto* model = new PostingListModel(this);
    model->setObjectName(QStringLiteral("postingModel"));

    auto* view = placed(new PostingGrid(area), QStringLiteral("MSFlexGrid1"), ControlKind::Grid,
                        QRect(4, 462, 610, 228));
    view->setModel(model);
    // The titles from a model of their own, never reset: refilling the list
    // leaves the header as it was, measured and painted.
    view->horizontalHeader()->setModel(new PostingListTitles(view));
    // Repainted whole after every command, with the same short texts: the
    // delegate keeps them laid out.
    view->setItemDelegate(new TextCellDelegate(view));
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(20);
    view->horizontalHeader()->setHighlightSections(false);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setToolTip(QStringLiteral("鼠标右键可以弹出管理菜单对以往投注修改或删除"));
    ui_.MSFlexGrid1 = view;
    ui_.postingModel = model;
    postingListWidths(view);
    // Rows scrolled into view are fitted too.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, view, [this, view] {
        if (fitOnScroll_)
            fitColumnsToRowsInView(view);
    });
}

void MainWindow::postingListWidths(QTableView* view)
{
    std::vector<int> designed;
    for (int c = 0; c < kPostingListColumns; ++c)
        designed.push_back(PostingListModel::columnWidthTwips(c) / 15);
    // The list does not grow with its texts: the columns fit its width, an
    // empty column giving up its room before a text is cut.
    fitColumnsFrom(view, designed);
}

// --- result panels -----------------------------------------------------------------------------

void MainWindow::buildResultPanels(QWidget* area)
{
    for (int i = 0; i < 4; ++i) {
        QFrame* p = addPicture(area, indexed("PicCe", i), QRect(618, 486, 660, 204));
        p->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        setBack(p, QColor(250, 250, 246));
        ui_.PicCe[std::size_t(i)] = p;
    }

    // "亏损超额统计": the breach per number; lblCe(0) is the caption of the total.
    {
        QFrame* p = ui_.PicCe[0];
        // Element 0 is the caption of the total.
        ui_.lblCe[0] = addNumberCells(p, QStringLiteral("lblCe"), ui_.lblCe.data(), QStringLiteral("lblCe_0"),
                                      QPoint(6, 6), 19, 26, 98);
    }

    // "盈亏图形显示": one bar tile per number with the number beneath, in two rows.
    {
        QFrame* p = ui_.PicCe[1];
        for (int n = 1; n <= 49; ++n) {
            const int row = n <= 25 ? 0 : 1;
            const int x = 6 + (row == 0 ? n - 1 : n - 26) * 26;
            const int y = 6 + row * 98;
            auto* tile = placed(new ResultBarTile(p), indexed("PicRect", n), ControlKind::PictureBox,
                                QRect(x, y, 24, 76));
            tile->setFrameStyle(QFrame::Box | QFrame::Plain);
            setBack(tile, Qt::white);
            ui_.PicRect[std::size_t(n)] = tile;
            QLabel* num = addLabel(p, indexed("lblRectNum", n), two(n), QRect(x, y + 77, 24, 17));
            num->setAlignment(Qt::AlignCenter);
        }
    }

    // "推荐最忧抛售": lay-off per number, per 平特肖 zodiac and per linked-zodiac size.
    {
        QFrame* p = ui_.PicCe[2];
        ui_.lblMai[56] = addLabel(p, QStringLiteral("lblMai_56"), QStringLiteral("  号码  抛售金额"), QRect(6, 2, 430, 16));
        ui_.lblMai[0] = addNumberCells(p, QStringLiteral("lblMai"), ui_.lblMai.data(), QStringLiteral("lblMai_0"),
                                       QPoint(6, 20), 18, 24, 60);

        ui_.lblMaiPtx[0] = addLabel(p, QStringLiteral("lblMaiPtx_0"), QStringLiteral("  平特肖  抛售金额"), QRect(446, 2, 208, 16));
        for (int s = 1; s <= 12; ++s) {
            const int x = 446 + ((s - 1) / 6) * 104;
            const int y = 20 + ((s - 1) % 6) * 18;
            QLabel* name = addLabel(p, indexed("lblMaiPtxName", s), QString(), QRect(x, y, 22, 17));
            name->setAlignment(Qt::AlignCenter);
            ui_.lblMaiPtxName[std::size_t(s)] = name;
            ui_.lblMaiPtx[std::size_t(s)] = addBoxLabel(p, indexed("lblMaiPtx", s), QRect(x + 22, y, 78, 17));
        }
        const QPoint ptl[5] = {{}, {}, {446, 130}, {550, 130}, {446, 148}};
        for (int k = 2; k <= 4; ++k) {
            const QPoint at = ptl[k];
            addLabel(p, indexed("lblMaiPtlxCaption", k), QStringLiteral("%1连肖").arg(k), QRect(at.x(), at.y(), 34, 17));
            ui_.lblMaiPtlx[std::size_t(k)] = addBoxLabel(p, indexed("lblMaiPtlx", k), QRect(at.x() + 34, at.y(), 66, 17));
        }
        ui_.Command4 = addButton(p, QStringLiteral("Command4"), QStringLiteral("打印(&P)"), QRect(446, 170, 80, 28));
        ui_.Command13 = addButton(p, QStringLiteral("Command13"), QStringLiteral("按照推荐抛售(&L)"), QRect(530, 170, 124, 28));
    }

    // "每码超限额统计": the excess over the stake limit per number.
    {
        QFrame* p = ui_.PicCe[3];
        addNumberCells(p, QStringLiteral("lblMaiPer"), ui_.lblMaiPer.data(), QStringLiteral("lblMaiPerZongji"),
                       QPoint(6, 6), 19, 26, 72);
        ui_.Command14 = addButton(p, QStringLiteral("Command14"), QStringLiteral("抛售列表打印(&P)"), QRect(518, 8, 136, 32));
        ui_.Command15 = addButton(p, QStringLiteral("Command15"), QStringLiteral("按照推荐抛售(&L)"), QRect(518, 46, 136, 32));
    }
}

// --- fill-in sheet -----------------------------------------------------------------------------

void MainWindow::buildFillSheet(QWidget* area)
{
    QFrame* s = ui_.Picture1 = addPicture(area, QStringLiteral("Picture1"), QRect(4, 28, 610, 430));
    setBack(s, QColor(252, 250, 238));

    const QString tip = sheetBoxTip();
    // One box per cell of seven columns: its label and its amount box.
    const auto cell = [&](int row, int col, const char* boxName, int index, const QString& label,
                          const char* labelName) {
        const int x = 6 + col * 86;
        const int y = 8 + row * 28;
        QLabel* l = addLabel(s, indexed(labelName, index), label, QRect(x, y, 36, 24));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QLineEdit* box = addText(s, indexed(boxName, index), QRect(x + 38, y, 44, 24));
        box->setToolTip(tip);
        return std::pair{l, box};
    };

    for (int n = 1; n <= 49; ++n)
        ui_.txtInNum[std::size_t(n)] = cell((n - 1) / 7, (n - 1) % 7, "txtInNum", n, QStringLiteral("码") + two(n), "lblInNum").second;
    for (int i = 1; i <= 12; ++i) {
        auto [l, box] = cell(7 + (i - 1) / 7, (i - 1) % 7, "txtInSx", i, QString(), "lblInSx");
        ui_.lblInSx[std::size_t(i)] = l;
        ui_.txtInSx[std::size_t(i)] = box;
    }
    const char* bose[3] = {"红波", "蓝波", "绿波"};
    for (int i = 1; i <= 3; ++i)
        ui_.txtInBose[std::size_t(i)] = cell(9, i - 1, "txtInBose", i, QString::fromUtf8(bose[i - 1]), "lblInBose").second;
    ui_.txtInDx[1] = cell(9, 3, "txtInDx", 1, QStringLiteral("码大"), "lblInDx").second;
    ui_.txtInDx[2] = cell(9, 4, "txtInDx", 2, QStringLiteral("码小"), "lblInDx").second;
    ui_.txtInDs[1] = cell(9, 5, "txtInDs", 1, QStringLiteral("码单"), "lblInDs").second;
    ui_.txtInDs[2] = cell(9, 6, "txtInDs", 2, QStringLiteral("码双"), "lblInDs").second;
    const char* bsds[6] = {"红单", "红双", "蓝单", "蓝双", "绿单", "绿双"};
    const char* bsdx[6] = {"红小", "红大", "蓝小", "蓝大", "绿小", "绿大"};
    for (int i = 1; i <= 6; ++i) {
        ui_.txtInBsds[std::size_t(i)] = cell(10, i - 1, "txtInBsDS", i, QString::fromUtf8(bsds[i - 1]), "lblInBsDS").second;
        ui_.txtInBsDX[std::size_t(i)] = cell(11, i - 1, "txtInBsDX", i, QString::fromUtf8(bsdx[i - 1]), "lblInBsDX").second;
    }
    ui_.txtInHeDs[1] = cell(10, 6, "txtInHeDs", 1, QStringLiteral("和单"), "lblInHeDs").second;
    ui_.txtInHeDs[2] = cell(11, 6, "txtInHeDs", 2, QStringLiteral("和双"), "lblInHeDs").second;
    const char* dxds[4] = {"大单", "大双", "小单", "小双"};
    for (int i = 1; i <= 4; ++i)
        ui_.txtInDxDs[std::size_t(i)] = cell(12, i - 1, "txtInDxDs", i, QString::fromUtf8(dxds[i - 1]), "lblInDxDs").second;

    ui_.Check6 = addCheck(s, QStringLiteral("Check6"), QStringLiteral("每码"), QRect(6 + 4 * 86, 344, 70, 24), StartTicked::Yes);
    ui_.Check5 = addCheck(s, QStringLiteral("Check5"), QStringLiteral("集合散列"), QRect(6 + 5 * 86, 344, 90, 24), StartTicked::No);
    ui_.Check6->setToolTip(kMeimaTip);
    ui_.Check5->setToolTip(kSanlieTip);
    ui_.Command3 = addButton(s, QStringLiteral("Command3"), QStringLiteral("确认上列填单"), QRect(6 + 4 * 86, 378, 168, 34));
}

} // namespace ost
