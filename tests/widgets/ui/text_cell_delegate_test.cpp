// A list painted by the text cell delegate looks, pixel for pixel, as painted
// by the toolkit's styled delegate: short numbers, times, Chinese names, texts
// elided in narrow columns (wrapped or not, at each side), aligned otherwise,
// a selected row and the focused cell, in an active, inactive or disabled
// window, right to left; and again after each thing its kept texts assume has
// changed (the font, the style, the pixel ratio, the fonts of the system). The
// size hints are the styled delegate's.

#include "widgets/ui/TextCellDelegate.h"

#include <QApplication>
#include <QDirIterator>
#include <QFontDatabase>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace ost;

namespace {

// Rows of the posting list's kinds of texts, and their column widths: the
// widths cut some texts, one text in a cell of its own alignment per row.
const char* const kRows[][5] = {
    {"179519", "客户56", "2024-01-04 20:19:33", "红单", "280"},
    {"179520", "客户05", "2024-01-04 20:19:36", "龙虎猪鸡蛇羊马", "-290"},
    {"12345678901234567890", "否", "2024-01-04", "红波 蓝波 绿波", ""},
    {"7", "客户一二三四五六七八九十", "20:19:39", "5肖", "1 2 3 4 5 6 7 8 9"},
    {"", "是", "每项", "平特连肖 龙虎", "-1234567.50"},
};
const int kWidths[] = {60, 56, 90, 52, 40};

struct PaintedList {
    PaintedList()
    {
        model.setColumnCount(5);
        for (const auto& row : kRows) {
            QList<QStandardItem*> items;
            for (const char* text : row)
                items << new QStandardItem(QString::fromUtf8(text));
            model.appendRow(items);
        }
        // Aligned otherwise than by default: right, centred at the top, at the bottom.
        model.item(0, 4)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model.item(1, 3)->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        model.item(3, 1)->setTextAlignment(Qt::AlignLeft | Qt::AlignBottom);
        view = new QTableView(&window);
        view->setModel(&model);
        view->setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
        view->verticalHeader()->hide();
        view->verticalHeader()->setDefaultSectionSize(20);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        for (int c = 0; c < 5; ++c)
            view->setColumnWidth(c, kWidths[c]);
        // Only the cells differ from one painting to the next: no scroll bar
        // fading in.
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setGeometry(0, 0, 320, 140);
        window.resize(320, 140);
        view->setItemDelegate(delegate);
    }

    // Gives the view a style of its own, which the view owns (a widget does
    // not own the style it is given).
    void setStyle(QStyle* style)
    {
        style->setParent(view);
        view->setStyle(style);
    }

    // The view as painted by the delegate, twice (the second from the texts
    // kept by the first), and as painted by the styled delegate.
    struct Paintings {
        QImage first, again, styled;
    };
    Paintings paint(qreal pixelRatio = 1)
    {
        Paintings p;
        p.first = render(pixelRatio);
        p.again = render(pixelRatio);
        view->setItemDelegate(&styled);
        p.styled = render(pixelRatio);
        view->setItemDelegate(delegate);
        return p;
    }
    QImage render(qreal pixelRatio)
    {
        QImage image(view->size() * pixelRatio, format);
        image.setDevicePixelRatio(pixelRatio);
        image.fill(Qt::magenta);
        view->render(&image);
        return image;
    }

    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    QWidget window;
    QStandardItemModel model;
    QTableView* view = nullptr;
    TextCellDelegate* delegate = new TextCellDelegate(&window);
    QStyledItemDelegate styled;
};

// How many pixels differ (the images being of one size).
int pixelsDiffering(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

void expectSame(const PaintedList::Paintings& p, const std::string& what)
{
    EXPECT_EQ(pixelsDiffering(p.first, p.styled), 0) << what;
    EXPECT_EQ(pixelsDiffering(p.again, p.styled), 0) << what << ", from the kept texts";
}

// A style that paints items otherwise than the one it stands in for: their
// texts in red, with a wider margin.
class RedItemsStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        const int m = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_FocusFrameHMargin ? m + 3 : m;
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
            item && element == CE_ItemViewItem) {
            QStyleOptionViewItem red = *item;
            red.palette.setColor(QPalette::Text, Qt::red);
            QProxyStyle::drawControl(element, &red, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

TEST(TextCellDelegate, PaintsEveryCellAsTheStyledDelegate)
{
    struct Case {
        const char* name;
        std::function<void(PaintedList&)> set;
    };
    const Case cases[] = {
        {"as shown", [](PaintedList&) {}},
        {"the second row selected, its third cell focused",
         [](PaintedList& l) {
             l.view->setFocus();
             l.view->selectionModel()->setCurrentIndex(l.model.index(1, 2), QItemSelectionModel::ClearAndSelect
                                                                               | QItemSelectionModel::Rows);
             ASSERT_TRUE(l.view->hasFocus());
         }},
        {"the fourth row selected, the window inactive",
         [](PaintedList& l) {
             l.view->selectRow(3);
             l.window.hide();
         }},
        {"disabled", [](PaintedList& l) { l.view->setEnabled(false); }},
        {"not wrapped", [](PaintedList& l) { l.view->setWordWrap(false); }},
        {"elided in the middle", [](PaintedList& l) { l.view->setTextElideMode(Qt::ElideMiddle); }},
        {"elided on the left", [](PaintedList& l) { l.view->setTextElideMode(Qt::ElideLeft); }},
        {"right to left", [](PaintedList& l) { l.view->setLayoutDirection(Qt::RightToLeft); }},
        {"rows as high as two lines", [](PaintedList& l) { l.view->verticalHeader()->setDefaultSectionSize(40); }},
        // Cells over another background than the view's white, or with their own.
        {"rows of alternating colours", [](PaintedList& l) { l.view->setAlternatingRowColors(true); }},
        {"a yellow view",
         [](PaintedList& l) {
             QPalette p = l.view->palette();
             p.setColor(QPalette::Base, QColor(255, 255, 192));
             l.view->setPalette(p);
         }},
        {"a cell of its own background",
         [](PaintedList& l) { l.model.item(0, 1)->setBackground(QColor(200, 230, 255)); }},
        {"texts in another colour", [](PaintedList& l) { l.model.item(2, 3)->setForeground(QColor(0, 128, 0)); }},
    };
    for (const Case& c : cases) {
        PaintedList list;
        list.window.show();
        list.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&list.window));
        c.set(list);
        expectSame(list.paint(), c.name);
    }
    // Painted again, plain cells come from the pixels kept, onto an image of
    // either format a window paints on.
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        PaintedList list;
        list.format = format;
        expectSame(list.paint(), "kept as pixels");
        EXPECT_GT(list.delegate->cellsKept(), 0u);
    }
}

TEST(TextCellDelegate, PaintsAsTheStyledDelegateAfterWhatItsTextsAssumeChanged)
{
    struct Case {
        const char* name;
        std::function<void(PaintedList&)> change;
        qreal pixelRatio;
    };
    const Case cases[] = {
        {"a larger font", [](PaintedList& l) { l.view->setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 12)); }, 1},
        {"a bold font",
         [](PaintedList& l) {
             QFont f = l.view->font();
             f.setBold(true);
             l.view->setFont(f);
         },
         1},
        {"another style", [](PaintedList& l) { l.setStyle(QStyleFactory::create(QStringLiteral("Windows"))); }, 1},
        {"a style that paints items itself", [](PaintedList& l) { l.setStyle(new RedItemsStyle); }, 1},
        {"twice the pixel ratio", [](PaintedList&) {}, 2},
    };
    for (const Case& c : cases) {
        PaintedList list;
        list.paint();
        ASSERT_GT(list.delegate->textsKept(), 0u);
        c.change(list);
        expectSame(list.paint(c.pixelRatio), c.name);
    }
}

TEST(TextCellDelegate, DropsItsTextsWhenTheFontsOfTheSystemChange)
{
    QDirIterator fonts(QStringLiteral("/usr/share/fonts"), {QStringLiteral("*.ttf")}, QDir::Files,
                       QDirIterator::Subdirectories);
    if (!fonts.hasNext())
        GTEST_SKIP() << "no font file to add";
    PaintedList list;
    list.paint();
    ASSERT_GT(list.delegate->textsKept(), 0u);
    const int added = QFontDatabase::addApplicationFont(fonts.next());
    ASSERT_GE(added, 0);
    EXPECT_EQ(list.delegate->textsKept(), 0u);
    QFontDatabase::removeApplicationFont(added);
}

TEST(TextCellDelegate, KeepsABoundedNumberOfTexts)
{
    PaintedList list;
    QImage image(100, 20, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.initFrom(list.view);
    option.widget = list.view;
    option.rect = QRect(0, 0, 100, 20);
    option.showDecorationSelected = true;
    QStandardItemModel many(1, 1);
    for (int i = 0; i < 3 * int(TextCellDelegate::kTextsKept); ++i) {
        many.setData(many.index(0, 0), QString::number(i));
        list.delegate->paint(&painter, option, many.index(0, 0));
        ASSERT_LE(list.delegate->textsKept(), 2 * TextCellDelegate::kTextsKept) << i;
    }
}

TEST(TextCellDelegate, SizeHintsAreTheStyledDelegates)
{
    PaintedList list;
    // Measured first, again from the sizes kept, and after the font changed.
    for (const int pointSize : {9, 9, 12}) {
        list.view->setFont(QFont(QStringLiteral("Noto Sans CJK SC"), pointSize));
        for (int r = 0; r < list.model.rowCount(); ++r)
            for (int c = 0; c < list.model.columnCount(); ++c) {
                const QModelIndex i = list.model.index(r, c);
                list.view->setItemDelegate(&list.styled);
                const QSize styled = list.view->sizeHintForIndex(i);
                list.view->setItemDelegate(list.delegate);
                EXPECT_EQ(list.view->sizeHintForIndex(i), styled) << pointSize << "pt " << r << "," << c;
            }
        EXPECT_GT(list.delegate->sizesKept(), 0u);
    }
    // A wrapped text is measured in the width it wraps in.
    list.view->setWordWrap(true);
    for (const int width : {40, 200}) {
        list.view->setColumnWidth(3, width);
        const QModelIndex i = list.model.index(2, 3);
        list.view->setItemDelegate(&list.styled);
        const QSize styled = list.view->sizeHintForIndex(i);
        list.view->setItemDelegate(list.delegate);
        EXPECT_EQ(list.view->sizeHintForIndex(i), styled) << width;
    }
}
