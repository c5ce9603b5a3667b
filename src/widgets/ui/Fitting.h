#pragma once
// Fitting a window designed at a fixed size to the screen's work area. The
// window takes the work area's left and width when the widths differ, its top
// and height when the heights differ; every control is then scaled by its kind
// from its design geometry, so fitting twice gives the same result as once;
// never narrower or lower than designed (a smaller window scrolls to the rest).
// Also the fitting of a list's columns: to their texts, and into view, the
// window growing for them within the work area or the columns sharing the width.
// The main window fits itself and its lists with them, the settlement's windows
// their result lists.
// Fitting the columns to the rows in view keeps, per view, what it measured
// the widths they need from, and measures again only when any of it differs:
// the columns hidden, the display, font, decoration, size hint and check
// state of the header's sections and of the cells in view (the rows in view
// told by what they hold, not by their place, as the view's model and root
// give them now), each such cell's delegate, the view's and the header's font
// and style, the grid and the icon size, whether the header shows and shows a
// sort indicator, and its least and most section sizes (which section the
// indicator is on does not matter to them). It assumes that a delegate and a
// style measure as they did (their own settings unchanged). The widths
// themselves are fitted again every time from what was measured. Each is
// changed alone in fitting_kept_test; a hidden column, the view's style and
// the least and most section sizes change the widths there whatever was
// measured (the header holds its sections within those sizes).
// Fitting the columns from given widths (fitColumnsFrom) also keeps, per view,
// the widths it gave and what they were fitted from, and leaves the columns as
// they stand when nothing of it differs and the columns still stand at those
// widths (none resized, hidden or shown since): the widths given, the widths
// measured as above, the room the view gives its columns (its size and frame,
// the row header's width, the scroll bar's policy and extent, whether the
// rows are longer than the view below the header), and the least and most
// section sizes. Each is changed alone in fitting_kept_test.

#include <QHash>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <vector>

class QTableView;

namespace ost {

// A column whose designed width is too narrow for its texts in the toolkit's
// font grows to them (the header's and the cells' in view); wider columns keep
// their width. Set the designed widths first.
void growColumnsToContents(QTableView* view);

// The width the view's columns need beyond the width that shows them (0 when
// every column is in view): the view's inner width, less its row header and a
// vertical scroll bar when the rows need one. Right also before it is shown.
int columnsShortfall(const QTableView* view);

// Columns wider together than the view shares the view's width among them in
// proportion to their widths, so that the last column is never hidden.
void shareColumnWidth(QTableView* view);

// The columns fitted to the rows in view (and the header), quick whatever the
// model holds; call it again whenever other rows come into view. Each column
// grows to its texts; when together they are wider than the view, the
// columns give up the room they hold beyond their texts (the last column's
// first), and only then share the view's width (shareColumnWidth()).
void fitColumnsToRowsInView(QTableView* view);

// The columns set to the given widths and fitted to the rows in view, as
// setting each width and then fitColumnsToRowsInView() would; fitted again
// from the same widths with nothing changed, the columns are not resized at
// all, so the header and the list are neither laid out nor painted again.
void fitColumnsFrom(QTableView* view, const std::vector<int>& widths);

// Every column of the view in view. The window grows by what the columns lack,
// no wider than the work area (its frame included) and kept inside it; the view
// and the other controls spanning the window (also) grow with it. Should that
// not be enough, the columns share the width.
void showAllColumns(QWidget* window, QTableView* view, const QRect& workArea,
                    const std::vector<QWidget*>& also = {});

// How a control is scaled. Labels, buttons, tab strips, frames, grids, check
// boxes and picture boxes scale left and width by kx, top and height by ky;
// combo and text boxes also scale their font size by kx; option buttons keep
// their design geometry.
enum class ControlKind {
    Label,
    Button,
    TabStrip,
    Frame,
    Grid,
    CheckBox,
    PictureBox,
    ComboBox,
    TextBox,
    Option,
};

struct WindowFit {
    QRect window;    // where the window goes
    float kx = 1.0f; // work-area width / window width
    float ky = 1.0f; // work-area height / window height
};

// The window's place and the factors for a work area. An empty work area or
// window leaves the window where it is with both factors 1.
WindowFit fitWindow(const QRect& window, const QRect& workArea);

// The same for a window whose frame (title bar and borders, as the desktop
// draws them) must fit in the work area too: the window itself is fitted to
// what the frame leaves of the work area, so the title bar stays on the screen.
WindowFit fitFramedWindow(const QRect& window, const QRect& workArea, const QMargins& frame);

// The factors by which a window's controls are scaled from their design for
// the window's size: the window's width and height over the design's, except
// that the controls never get narrower or lower than designed, so that they
// keep their places and no caption is cut. A window narrower than the design
// keeps kx at 1 and scrolls across to the rest, one lower keeps ky at 1 and
// scrolls down; a scroll bar (barExtent wide) takes its room from the other
// factor. At and above the design's size the factors are the plain ratios.
struct ControlFactors {
    float kx = 1.0f;
    float ky = 1.0f;
};
ControlFactors controlFactors(const QSize& design, const QSize& window, int barExtent);

// The controls of a window with their design geometry and font size.
class ControlScaler {
public:
    // Records a control and puts it at its design geometry; its font at the
    // first scaling is its design font.
    void place(QWidget* control, ControlKind kind, const QRect& design);

    // Puts every recorded control at its design geometry scaled by kx and ky,
    // with the updates of their windows held; each window is painted whole after.
    void scale(float kx, float ky);

    bool contains(const QWidget* control) const { return index_.contains(control); }
    QRect designGeometry(const QWidget* control) const;
    qreal designPointSize(const QWidget* control) const; // -1 before the first scaling
    int count() const { return int(entries_.size()); }

private:
    struct Entry {
        QPointer<QWidget> control;
        ControlKind kind;
        QRect design;
        qreal pointSize; // -1 until the first scaling
    };
    std::vector<Entry> entries_;
    QHash<const QWidget*, std::size_t> index_;
};

} // namespace ost
