#include "widgets/ui/TextCellDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPaintEngine>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPaintDevice>
#include <QStyle>
#include <QTextOption>
#include <cmath>
#include <functional>

namespace ost {

namespace {

// The styles whose item painting is the common style's own (the item's panel,
// its text in the text rectangle less the focus frame's margin, its focus
// frame): only their exact classes, as a subclass or a proxy may paint items
// otherwise.
bool commonItemPainting(const QStyle* style)
{
    const char* name = style->metaObject()->className();
    return qstrcmp(name, "QFusionStyle") == 0 || qstrcmp(name, "QCommonStyle") == 0;
}

// Lines laid out from the top at the width given, each below the one before.
void layOutLines(QTextLayout& layout, int width)
{
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
}

// The lines of a text laid out as the style lays it out to find what it shows:
// with a height (centred texts only), they stop before the first that would
// not fit below the others; then the last one shown, when lines follow it.
int layOutShown(QTextLayout& layout, QSize size, bool centred)
{
    int lastShown = -1;
    qreal height = 0;
    layout.beginLayout();
    for (int i = 0;; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(size.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
        if (centred && size.height() > 0 && height + line.height() > size.height()) {
            lastShown = layout.createLine().isValid() ? i : -1;
            break;
        }
    }
    layout.endLayout();
    return lastShown;
}

// The text the style draws for `text` in a text rectangle of `size` at the
// origin, and the top of the layout that draws it: the lines in view, a line
// that does not fit the width elided, and the last line in view elided when
// more follow and less than half of the next would show.
QString shownText(const QString& text, const QFont& font, const QTextOption& option, QSize size,
                  Qt::Alignment alignment, Qt::TextElideMode mode, qreal& top)
{
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    const int lastShown = layOutShown(layout, size, alignment.testFlag(Qt::AlignVCenter));
    const QRect bounds = QStyle::alignedRect(Qt::LayoutDirectionAuto, alignment,
                                             layout.boundingRect().size().toSize(), QRect(QPoint(), size));
    top = bounds.top();
    QString shown;
    qreal height = 0;
    const int lines = layout.lineCount();
    for (int i = 0; i < lines; ++i) {
        const QTextLine line = layout.lineAt(i);
        height += line.height();
        if (height + bounds.top() <= 0) { // above the rectangle
            top += line.height();
            continue;
        }
        const bool tooWide = line.naturalTextWidth() > size.width();
        bool lastInView = lastShown == i;
        if (!tooWide && i + 1 < lines) {
            const int nextHalf = int(height + layout.lineAt(i + 1).height() / 2);
            if (nextHalf + bounds.top() > size.height())
                lastInView = true;
        }
        QString part = text.mid(line.textStart(), line.textLength());
        if (tooWide || lastInView) {
            if (lastInView) {
                if (part.endsWith(QChar::LineSeparator))
                    part.chop(1);
                part += QChar(0x2026);
            }
            shown += QFontMetrics(font).elidedText(part, mode, size.width());
            if (i < lines - 1 && !shown.endsWith(QChar::LineSeparator))
                shown += QChar::LineSeparator;
        } else {
            shown += part;
        }
        if (height + bounds.top() >= size.height() - 1 || (lastShown >= 0 && lastShown == i))
            break;
    }
    return shown;
}

} // namespace

std::size_t TextCellDelegate::KeyHash::operator()(const Key& k) const
{
    return qHash(k.text, std::size_t(k.flags)) ^ std::hash<int>()(k.size.width() << 16 ^ k.size.height());
}

TextCellDelegate::TextCellDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
    // Fonts added or taken away may change which font draws a character.
    connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, [this] { drop(); });
}

std::size_t TextCellDelegate::CellKeyHash::operator()(const CellKey& k) const
{
    return KeyHash()(k.text) ^ std::hash<std::uint64_t>()(std::uint64_t(k.pen) << 32 | k.back) ^ std::size_t(k.format);
}

void TextCellDelegate::drop() const
{
    kept_.clear();
    older_.clear();
    sizes_.clear();
    cells_.clear();
}

bool TextCellDelegate::paintsPlainly(const QStyleOptionViewItem& opt, const QStyle* style) const
{
    using F = QStyleOptionViewItem;
    return commonItemPainting(style) && !(opt.features & (F::HasCheckIndicator | F::HasDecoration))
           && opt.showDecorationSelected && !(opt.state & (QStyle::State_Editing | QStyle::State_HasFocus))
           && !opt.text.contains(QChar(0x9c)); // a text of variants (…\x9c…) elides otherwise
}

void TextCellDelegate::holdAssumptions(const QStyleOptionViewItem& opt, QStyle* style, qreal pixelRatio) const
{
    if (assumed_.style == style && assumed_.pixelRatio == pixelRatio && assumed_.font == opt.font)
        return;
    drop();
    assumed_.style = style;
    assumed_.pixelRatio = pixelRatio;
    assumed_.font = opt.font;
    assumed_.margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
}

const TextCellDelegate::Laid& TextCellDelegate::laidOut(const QStyleOptionViewItem& opt, QSize size) const
{
    const bool wrap = opt.features & QStyleOptionViewItem::WrapText;
    Key key{opt.text, size,
            int(wrap) | int(opt.direction) << 1 | int(opt.textElideMode) << 3 | int(opt.displayAlignment) << 5};
    if (const auto it = kept_.find(key); it != kept_.end())
        return *it->second;
    if (auto node = older_.extract(key)) {
        if (kept_.size() >= kTextsKept)
            older_ = std::move(kept_), kept_.clear();
        return *kept_.insert(std::move(node)).position->second;
    }
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    option.setTextDirection(opt.direction);
    option.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    auto laid = std::make_unique<Laid>();
    qreal top = 0;
    laid->layout.setText(shownText(opt.text, opt.font, option, size, opt.displayAlignment, opt.textElideMode, top));
    laid->layout.setFont(opt.font);
    laid->layout.setTextOption(option);
    laid->layout.setCacheEnabled(true); // keeps the shaped glyphs for every paint
    layOutLines(laid->layout, size.width());
    laid->at = QPointF(0, top);
    if (kept_.size() >= kTextsKept)
        older_ = std::move(kept_), kept_.clear();
    return *kept_.emplace(std::move(key), std::move(laid)).first->second;
}

QSize TextCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    using F = QStyleOptionViewItem;
    // As the styled delegate measures it: a size the model gives, or the
    // style's measure of the text (and of an icon or check box, not kept).
    if (index.data(Qt::SizeHintRole).isValid() || !commonItemPainting(style)
        || (opt.features & (F::HasCheckIndicator | F::HasDecoration)))
        return QStyledItemDelegate::sizeHint(option, index);
    // Sizes are in logical pixels: the pixel ratio the texts were kept for stands.
    holdAssumptions(opt, style, assumed_.pixelRatio);
    const bool wrap = opt.features & F::WrapText;
    Key key{opt.text, QSize(wrap ? opt.rect.width() : 0, 0), int(opt.features) << 4 | int(opt.decorationPosition)};
    if (const auto it = sizes_.find(key); it != sizes_.end())
        return it->second;
    if (sizes_.size() >= 2 * kTextsKept)
        sizes_.clear();
    return sizes_.emplace(std::move(key), style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), opt.widget))
        .first->second;
}

std::optional<QColor> TextCellDelegate::plainBackground(const QPainter* painter, const QStyleOptionViewItem& opt)
{
    const QPaintEngine* engine = painter->paintEngine();
    const QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    const QTransform& t = painter->deviceTransform();
    if (!device || device->devType() != QInternal::Image || t.type() > QTransform::TxTranslate
        || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()) || painter->opacity() != 1
        || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    if ((opt.state & QStyle::State_Selected) || opt.backgroundBrush.style() != Qt::NoBrush
        || (opt.features & QStyleOptionViewItem::Alternate))
        return std::nullopt;
    const auto* view = qobject_cast<const QAbstractItemView*>(opt.widget);
    const QWidget* under = view ? view->viewport() : nullptr;
    if (!under || !under->autoFillBackground())
        return std::nullopt;
    const QBrush back = under->palette().brush(under->backgroundRole());
    if (back.style() != Qt::SolidPattern || back.color().alpha() != 255)
        return std::nullopt;
    return back.color();
}

const QImage& TextCellDelegate::cellPixels(const QStyleOptionViewItem& opt, const QPainter* painter, QColor pen,
                                           QColor back, QRect text) const
{
    const auto format = static_cast<const QImage*>(painter->paintEngine()->paintDevice())->format();
    const bool wrap = opt.features & QStyleOptionViewItem::WrapText;
    CellKey key{{opt.text, opt.rect.size(),
                 int(wrap) | int(opt.direction) << 1 | int(opt.textElideMode) << 3 | int(opt.displayAlignment) << 5},
                pen.rgba(),
                back.rgba(),
                int(format)};
    if (const auto it = cells_.find(key); it != cells_.end())
        return it->second;
    if (cells_.size() >= kTextsKept)
        cells_.clear();
    QImage pixels(opt.rect.size(), format);
    pixels.fill(back);
    QPainter p(&pixels);
    p.setRenderHints(painter->renderHints());
    p.setPen(pen);
    const Laid& laid = laidOut(opt, text.size());
    laid.layout.draw(&p, QPointF(text.topLeft() - opt.rect.topLeft()) + laid.at);
    p.end();
    return cells_.emplace(std::move(key), std::move(pixels)).first->second;
}

void TextCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    if (!paintsPlainly(opt, style)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    holdAssumptions(opt, style, painter->device()->devicePixelRatio());
    // As the common style paints an item: clipped to it, its panel, its text.
    painter->save();
    painter->setClipRect(opt.rect, Qt::IntersectClip);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);
    if (!opt.text.isEmpty()) {
        QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        const bool selected = opt.state & QStyle::State_Selected;
        const QColor pen = opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        const QRect text = opt.rect.adjusted(assumed_.margin, 0, -assumed_.margin, 0);
        if (const auto back = plainBackground(painter, opt)) {
            painter->drawImage(opt.rect.topLeft(), cellPixels(opt, painter, pen, *back, text));
        } else {
            painter->setPen(pen);
            const Laid& laid = laidOut(opt, text.size());
            laid.layout.draw(painter, QPointF(text.topLeft()) + laid.at);
        }
    }
    painter->restore();
}

} // namespace ost
