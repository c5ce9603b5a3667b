// A page's markup parsed within its bounds: whatever its nesting, the parse
// takes no more memory than its bound and no longer than its deadline, and
// ends when a stop is asked; the tree it gives is walked without recursion.

#include "web/HtmlDocument.h"

#include "store/PeakMemory.h"

#include "PeakReset.h"
#include "Sanitizers.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <vector>

using namespace ost;

namespace {

QString repeated(const char* piece, int times) { return QString::fromLatin1(piece).repeated(times); }

// The deepest element's depth below the document, walked without recursion.
int depthOf(const GumboNode* root)
{
    int deepest = 0;
    std::vector<std::pair<const GumboNode*, int>> toVisit{{root, 0}};
    while (!toVisit.empty()) {
        const auto [node, depth] = toVisit.back();
        toVisit.pop_back();
        deepest = std::max(deepest, depth);
        const GumboVector* children = node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children
            : node->type == GUMBO_NODE_ELEMENT                          ? &node->v.element.children
                                                                        : nullptr;
        for (unsigned i = 0; children && i < children->length; ++i)
            toVisit.emplace_back(static_cast<const GumboNode*>(children->data[i]), depth + 1);
    }
    return deepest;
}

} // namespace

TEST(HtmlDocument, DeepMarkupIsParsedAsABrowserParsesIt)
{
    const auto doc = HtmlDocument::parse(repeated("<div>", 5000) + "x");
    ASSERT_TRUE(doc);
    EXPECT_GE(depthOf(doc->document()), 5000);
    EXPECT_LT(doc->peakBytes(), kMaxParseBytes);
}

// No page holds the parser beyond its bounds: a nesting of a million levels,
// more elements than the memory bound holds, a deadline passed, a stop asked.
TEST(HtmlDocument, TheParseEndsAtItsBounds)
{
    const QString bomb = repeated("<div>", 1000000);
    const QString wide = repeated("<br>", 200000);
    const struct {
        const char* what;
        const QString& page;
        ParseBounds bounds;
    } cases[] = {
        {"a million levels, a second", bomb, ParseBounds{kMaxParseBytes, QDeadlineTimer(1000), {}}},
        {"more than a MiB of elements", wide, ParseBounds{1024 * 1024, QDeadlineTimer::Forever, {}}},
        {"text larger than the bound", repeated("x", 2 * 1024 * 1024), ParseBounds{1024 * 1024, QDeadlineTimer::Forever, {}}},
        {"a deadline passed", wide, ParseBounds{kMaxParseBytes, QDeadlineTimer(0), {}}},
        {"a stop asked", wide, ParseBounds{kMaxParseBytes, QDeadlineTimer::Forever, [] { return true; }}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        malloc_trim(0);
        const bool measured = !ost::test::kSanitizer && ost::test::resetPeakResident();
        const long before = peakResidentKiB();
        EXPECT_FALSE(HtmlDocument::parse(c.page, c.bounds));
        if (measured)
            EXPECT_LT(peakResidentKiB() - before, (c.bounds.maxBytes >> 10) + 16 * 1024) << "KiB held while parsing";
    }
    EXPECT_TRUE(HtmlDocument::parse(wide, ParseBounds{kMaxParseBytes, QDeadlineTimer::Forever, [] { return false; }}));
}
