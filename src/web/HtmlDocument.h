#pragma once
// A web page's markup parsed into its tree, as a browser parses it (gumbo, the
// HTML standard's parsing rules), within bounds of memory and time: the
// parser's every allocation comes from an arena of this document's own, and
// the parse is left, the arena freed whole, once the tree would take more
// than its bound, its deadline has passed or a stop is asked. So no page, of
// whatever markup or nesting, holds the parser for longer or takes more than
// that. The tree is freed with the arena, never walked to be freed, so its
// depth costs no stack; whoever walks it walks it without recursion. The
// results page reader (settlement/DrawPage.cpp) parses through it; it knows
// nothing of the ledger.

#include "web/HttpFetch.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <gumbo.h>
#include <memory>

namespace ost {

// The most a parsed page may take: a year's results page with its site's
// menus and scripts takes a few MiB.
constexpr qint64 kMaxParseBytes = 48 * 1024 * 1024;

struct ParseBounds {
    qint64 maxBytes = kMaxParseBytes;
    QDeadlineTimer deadline{QDeadlineTimer::Forever};
    StopAsked stop; // may be empty
};

class HtmlDocument {
public:
    // The page's tree; nothing when a bound was reached first.
    static std::unique_ptr<HtmlDocument> parse(const QString& text, const ParseBounds& bounds = {});
    ~HtmlDocument();
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;

    const GumboNode* document() const { return output_->document; }
    // What the tree takes, at its largest while it was parsed.
    qint64 peakBytes() const;

private:
    struct Arena;
    HtmlDocument();
    std::unique_ptr<Arena> arena_;
    QByteArray utf8_; // the parsed text, which the tree's source positions point into
    GumboOutput* output_ = nullptr;
};

} // namespace ost
