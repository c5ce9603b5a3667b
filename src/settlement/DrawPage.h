#pragma once
// The results page that proposes the period and the drawn numbers in the draw
// entry window: loaded over HTTP, parsed as HTML, never run.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace ost {

class SettingsStore;

// What the page proposes. Each field is set only where the page had it.
struct DrawProposal {
    std::optional<QString> qihao;              // the period as decimal text
    std::optional<QString> special;            // first two characters of cell 3
    std::array<std::optional<QString>, 6> ordinary; // boxes 1..6
};

// A results page is a few kilobytes of shallow markup; a page larger than this,
// or nested deeper, is refused before it reaches the HTML parser.
constexpr qint64 kMaxPageBytes = 64 * 1024;
constexpr int kMaxPageNesting = 256;

// How deeply the page's elements nest, judged from its tags alone and counted
// only up to just past limit: elements whose end tag may be left out (p, li,
// td, ...) and void elements (br, img, ...) do not count, an element without
// its end tag counts to the end of the page.
int markupNesting(const QByteArray& page, int limit = kMaxPageNesting);

// The rendered text of cells 1, 2 and 3 of row 1 of the table with id "main";
// nullopt for a cell (or all) that the page lacks or does not show (the cell or
// an element around it hidden), and for all of them when the page is larger or
// nested deeper than a results page is. Text a browser does not show (scripts,
// styles, <noscript>, an element hidden by its hidden attribute or an inline
// display:none) is left out of a cell's text. The page is read as UTF-8, or as
// UTF-16 when it begins with that encoding's byte order mark.
struct DrawCells {
    std::optional<QString> cell1, cell2, cell3;
};
DrawCells readDrawCells(const QByteArray& html);

// The proposal from the cells, for the given calendar year. The period is
// proposed only from a cell 1 whose first three characters are digits (blanks
// around them aside): year × 1000 + that number.
DrawProposal proposeDraw(const DrawCells& cells, int year);

// The page's address: base followed by "/85122/kj/", the year and ".html";
// empty when no base address is configured.
QString drawPageUrl(const QString& base, int year);
// The same for the base address the operator set (the "KjUrl" of the program's
// settings).
QString drawPageUrl(const SettingsStore& settings, int year);

// A site sends its page through this many redirects at most.
constexpr int kMaxPageRedirects = 5;

// Loads a page (HttpGet.h), taking at most timeoutMs in all, look-ups,
// connections, headers and bodies of every answer along the redirects
// included, and reading at most maxBytes of any body, however it is sent
// (whole, in chunks, or until the connection closes). A redirect is followed
// only to the same scheme, host and port, at most kMaxPageRedirects times.
// Returns nothing on any failure: no answer in time or a stop asked, an answer
// larger than its bounds, one whose status is not a success, a redirect to
// another site or one too many. A page its server names UTF-16 comes with that
// encoding's byte order mark.
std::optional<QByteArray> fetchPage(const QString& url, int timeoutMs = 5000, qint64 maxBytes = kMaxPageBytes,
                                    const std::function<bool()>& stop = {});

// Loads and reads the page on a thread of the global pool, so that no window
// waits for it. done runs once on receiver's thread, unless receiver is gone by
// then: with the proposal, or with an empty one when the page did not arrive
// and was not read within budgetMs. The load stops at once when receiver goes,
// and when the application object does (the program ends without waiting for
// the page). Called on receiver's thread.
void proposeDrawLater(const QString& url, int year, int budgetMs, QObject* receiver,
                      std::function<void(const DrawProposal&)> done);

// Waits until every load handed to the pool by proposeDrawLater has ended, at
// most ms milliseconds; false when one has not. The program's end waits so
// once it has stopped them; whoever waits here sees all a load did.
bool waitForDrawLoads(int ms);

// Tells the receiver's thread that the proposal is there to take. Internal to
// proposeDrawLater, which hands the proposal itself over under a lock.
class DrawProposalRelay : public QObject {
    Q_OBJECT
signals:
    void proposed();
};

} // namespace ost
