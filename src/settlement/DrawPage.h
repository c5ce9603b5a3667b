#pragma once
// The results page that proposes the period and the drawn numbers in the draw
// entry window: loaded and decoded as a browser loads it, parsed as HTML within
// bounds, never run.

#include "web/HtmlDocument.h"
#include "web/HttpFetch.h"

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

// A year's results page, with its site's menus and scripts, is a few hundred
// kilobytes: a page larger than this, as unpacked, is not read.
constexpr qint64 kMaxPageBytes = 4 * 1024 * 1024;

// The rendered text of cells 1, 2 and 3 of row 1 of the table with id "main",
// its rows counted as a browser's rows collection counts them (the head's,
// then the bodies', then the foot's); nullopt for a cell (or all) that the
// page lacks or does not show (the cell or an element around it hidden), and
// for all of them when the table does not end in the page (no </table> of its
// own: the page stops inside it, wherever the transfer said it ended), when
// the page is larger than kMaxPageBytes or its parse reaches the bounds
// (HtmlDocument.h). The markup is read as a browser reads it: the end tags of
// cells, rows and bodies left out, links, fonts and paragraphs left unclosed,
// elements nested however deep. Text a browser does not show (scripts,
// styles, <noscript>, an element hidden by its hidden attribute or an inline
// display:none) is left out of a cell's text.
struct DrawCells {
    std::optional<QString> cell1, cell2, cell3;
};
DrawCells readDrawCells(const QString& page, const ParseBounds& bounds = {});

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

// Loads a page as a browser does (web/HttpFetch.h), taking at most timeoutMs
// in all, look-ups, connections, redirects and bodies included, and keeping at
// most maxBytes of it as unpacked, following at most kMaxPageRedirects
// redirects; and decodes it once, in the character set its answer or its
// <meta> names (web/PageText.h). Returns nothing on any failure: no answer in
// time or a stop asked, a page larger than its bound or cut short, a part of
// a page (206 Partial Content), an answer whose status is not a success, a
// redirect too many.
std::optional<QString> fetchPage(const QString& url, int timeoutMs = 5000, qint64 maxBytes = kMaxPageBytes,
                                 const StopAsked& stop = {});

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
