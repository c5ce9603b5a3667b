#pragma once
// The delegate of a list whose cells hold only texts: it paints each cell as
// the toolkit's styled delegate paints it, pixel for pixel, but keeps the texts
// it has laid out (shaped, elided where they do not fit, placed) for the next
// paint, so that a list repainted whole after every command, with the same short
// texts, does not lay them out again. Its size hints are the styled delegate's,
// kept too for the next fitting of the columns to the rows in view.
// The main window's posting list paints with it.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_map>

namespace ost {

class TextCellDelegate : public QStyledItemDelegate {
public:
    explicit TextCellDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Laid-out texts kept now (for the tests: that cells were painted from them,
    // and that they stay bounded).
    std::size_t textsKept() const { return kept_.size() + older_.size(); }
    // Size hints kept now, and cells kept as pixels (the same).
    std::size_t sizesKept() const { return sizes_.size(); }
    std::size_t cellsKept() const { return cells_.size(); }
    // At most this many in each of the two generations kept.
    static constexpr std::size_t kTextsKept = 512;

private:
    // A text as the style lays it out in a text rectangle of `size`: the text
    // option's bits (wrapping, direction, alignment) and the elide mode.
    struct Key {
        QString text;
        QSize size;
        int flags = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    // The text drawn (the cell's, or elided) laid out, and where its layout
    // starts from the text rectangle's top left corner.
    struct Laid {
        QTextLayout layout;
        QPointF at;
    };
    using Texts = std::unordered_map<Key, std::unique_ptr<Laid>, KeyHash>;
    // A size hint by the text, the width it wraps in (0 when it does not wrap)
    // and the item's features and decoration position.
    using Sizes = std::unordered_map<Key, QSize, KeyHash>;
    // A cell painted over the plain background of the view beneath it, kept as
    // its pixels: by its text's key, the text's and the background's colours,
    // and the format of the image the view paints on.
    struct CellKey {
        Key text;
        QRgb pen = 0, back = 0;
        int format = 0;
        bool operator==(const CellKey&) const = default;
    };
    struct CellKeyHash {
        std::size_t operator()(const CellKey& k) const;
    };
    using Cells = std::unordered_map<CellKey, QImage, CellKeyHash>;

    // Every laid-out text kept assumes what the cells were painted with when it
    // was laid out, and all are dropped when one of these differs:
    // - the cell's font;
    // - the style (the same object, and one whose item painting is the common
    //   style's: Fusion or the common style itself), and its text margin;
    // - the paint device's pixel ratio (the layouts are in the device's
    //   logical pixels, so they may not depend on it; dropped all the same);
    // - the fonts the system offers (the font database; a signal drops them).
    // The colours are not kept: each paint takes them from the cell's palette.
    // The size hints and the cells' pixels kept assume the same, and are
    // dropped with the texts. A cell is painted from its pixels only where
    // they are what painting it would give: not selected and without a
    // background of its own, over a view whose background is one opaque
    // colour, painted without scaling, at whole pixels, opaque, onto an image.
    struct Assumed {
        QFont font;
        QPointer<QStyle> style;
        qreal pixelRatio = 0;
        int margin = 0;
    };
    // Whether the cell is one the kept texts can paint: text only, in a style
    // that paints it as the common style does, not edited and without the
    // focus (whose cell the style paints whole).
    bool paintsPlainly(const QStyleOptionViewItem& opt, const QStyle* style) const;
    // The kept texts, dropped first when what they assume has changed.
    void holdAssumptions(const QStyleOptionViewItem& opt, QStyle* style, qreal pixelRatio) const;
    const Laid& laidOut(const QStyleOptionViewItem& opt, QSize size) const;
    // The background beneath a cell painted so that its pixels can be kept,
    // or nullopt.
    static std::optional<QColor> plainBackground(const QPainter* painter, const QStyleOptionViewItem& opt);
    // A cell's text painted onto its background, kept for the next paint.
    const QImage& cellPixels(const QStyleOptionViewItem& opt, const QPainter* painter, QColor pen, QColor back,
                             QRect text) const;
    void drop() const;

    mutable Assumed assumed_;
    mutable Texts kept_;  // the newest generation
    mutable Texts older_; // the one before: a text found here moves to the newest
    mutable Sizes sizes_;  // emptied when full
    mutable Cells cells_;  // the same
};

} // namespace ost
