#include "settlement/DrawPage.h"

#include "model/Amount.h"
#include "store/SettingsKeys.h"
#include "store/SettingsStore.h"

#include <algorithm>
#include <gumbo.h>
#include <string_view>
#include <vector>

namespace ost {

namespace {

const GumboVector* childrenOf(const GumboNode* node)
{
    if (node->type == GUMBO_NODE_ELEMENT)
        return &node->v.element.children;
    if (node->type == GUMBO_NODE_DOCUMENT)
        return &node->v.document.children;
    return nullptr;
}

// The first element in document order whose id is the one given, walked
// without recursion, whatever the tree's depth.
const GumboNode* findById(const GumboNode* root, const char* id)
{
    std::vector<const GumboNode*> toVisit{root};
    while (!toVisit.empty()) {
        const GumboNode* node = toVisit.back();
        toVisit.pop_back();
        if (node->type == GUMBO_NODE_ELEMENT) {
            const GumboAttribute* a = gumbo_get_attribute(&node->v.element.attributes, "id");
            if (a && std::string_view(a->value) == id)
                return node;
        }
        if (node->type == GUMBO_NODE_TEMPLATE)
            continue; // a template's content is not part of the document
        if (const GumboVector* children = childrenOf(node))
            for (unsigned i = children->length; i-- > 0;)
                toVisit.push_back(static_cast<const GumboNode*>(children->data[i]));
    }
    return nullptr;
}

bool isElement(const GumboNode* n, GumboTag tag)
{
    return n->type == GUMBO_NODE_ELEMENT && n->v.element.tag == tag;
}

// The rows of a table as a browser's rows collection lists them: the rows of
// its heads first, then its own rows and those of its bodies, then the rows of
// its feet, each group in the order of the document; not those of nested
// tables. A footer written before the body (as HTML 4 had it) still lists last.
std::vector<const GumboNode*> tableRows(const GumboNode* table)
{
    std::vector<const GumboNode*> rows;
    const GumboVector& ch = table->v.element.children;
    const auto rowsOf = [&rows](const GumboNode* section) {
        const GumboVector& sec = section->v.element.children;
        for (unsigned j = 0; j < sec.length; ++j) {
            const auto* r = static_cast<const GumboNode*>(sec.data[j]);
            if (isElement(r, GUMBO_TAG_TR))
                rows.push_back(r);
        }
    };
    for (const GumboTag group : {GUMBO_TAG_THEAD, GUMBO_TAG_TBODY, GUMBO_TAG_TFOOT}) {
        for (unsigned i = 0; i < ch.length; ++i) {
            const auto* c = static_cast<const GumboNode*>(ch.data[i]);
            if (group == GUMBO_TAG_TBODY && isElement(c, GUMBO_TAG_TR))
                rows.push_back(c);
            else if (isElement(c, group))
                rowsOf(c);
        }
    }
    return rows;
}

// Whether a table ends in the page itself: closed by its own end tag in the
// source, not by one the parser supplied where the input ran out (or where
// another table's start tag broke into it). A page that stops inside the table
// leaves its last row and cell cut wherever the page stops.
bool endsInThePage(const GumboNode* table)
{
    return !(table->parse_flags & GUMBO_INSERTION_IMPLICIT_END_TAG)
        && table->v.element.original_end_tag.length > 0;
}

std::vector<const GumboNode*> rowCells(const GumboNode* row)
{
    std::vector<const GumboNode*> cells;
    const GumboVector& ch = row->v.element.children;
    for (unsigned i = 0; i < ch.length; ++i) {
        const auto* c = static_cast<const GumboNode*>(ch.data[i]);
        if (isElement(c, GUMBO_TAG_TD) || isElement(c, GUMBO_TAG_TH))
            cells.push_back(c);
    }
    return cells;
}

// Whether an element's own markup hides it: its hidden attribute, or an inline
// style whose last display declaration is none.
bool hiddenByMarkup(const GumboElement& e)
{
    if (gumbo_get_attribute(&e.attributes, "hidden"))
        return true;
    const GumboAttribute* style = gumbo_get_attribute(&e.attributes, "style");
    if (!style)
        return false;
    bool none = false;
    for (const QByteArray& declaration : QByteArray(style->value).split(';')) {
        const qsizetype colon = declaration.indexOf(':');
        if (colon < 0 || declaration.left(colon).trimmed().toLower() != "display")
            continue;
        QByteArray value = declaration.mid(colon + 1).toLower();
        value.replace("!important", "");
        none = value.trimmed() == "none";
    }
    return none;
}

// Whether an element and what it holds are shown: not a script, a style, a
// template, nor <noscript> (a browser runs scripts, so it never shows one), and
// not hidden by its own markup.
bool shown(const GumboNode* n)
{
    if (n->type != GUMBO_NODE_ELEMENT)
        return n->type != GUMBO_NODE_TEMPLATE;
    const GumboTag tag = n->v.element.tag;
    return tag != GUMBO_TAG_SCRIPT && tag != GUMBO_TAG_STYLE && tag != GUMBO_TAG_NOSCRIPT
        && tag != GUMBO_TAG_TEMPLATE && !hiddenByMarkup(n->v.element);
}

// Whether an element and every element around it are shown.
bool shownWithItsParents(const GumboNode* n)
{
    for (; n && n->type != GUMBO_NODE_DOCUMENT; n = n->parent)
        if (!shown(n))
            return false;
    return true;
}

// The text of a node and what it holds, as shown: hidden elements left out,
// a line break element a line break; walked without recursion.
void collectText(const GumboNode* root, QString& out)
{
    std::vector<const GumboNode*> toVisit{root};
    while (!toVisit.empty()) {
        const GumboNode* n = toVisit.back();
        toVisit.pop_back();
        switch (n->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            out += QString::fromUtf8(n->v.text.text);
            break;
        case GUMBO_NODE_ELEMENT: {
            if (!shown(n))
                break;
            if (n->v.element.tag == GUMBO_TAG_BR) {
                out += u'\n';
                break;
            }
            const GumboVector& ch = n->v.element.children;
            for (unsigned i = ch.length; i-- > 0;)
                toVisit.push_back(static_cast<const GumboNode*>(ch.data[i]));
            break;
        }
        default:
            break;
        }
    }
}

// The text as displayed: runs of blanks, tabs and line breaks of the markup
// shown as one blank, none at either end; a line break element stays a break.
QString renderedText(const GumboNode* cell)
{
    QString raw;
    collectText(cell, raw);
    QString out;
    bool pendingSpace = false;
    for (QChar c : raw) {
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f') {
            pendingSpace = true;
            continue;
        }
        if (pendingSpace && !out.isEmpty())
            out += u' ';
        pendingSpace = false;
        out += c == QChar(0xa0) ? QChar(u' ') : c;
    }
    return out;
}

} // namespace

DrawCells readDrawCells(const QString& page, const ParseBounds& bounds)
{
    DrawCells cells;
    if (page.size() > kMaxPageBytes)
        return cells;
    const auto doc = HtmlDocument::parse(page, bounds);
    if (!doc)
        return cells;
    const GumboNode* table = findById(doc->document(), "main");
    if (table && isElement(table, GUMBO_TAG_TABLE) && endsInThePage(table)) {
        const auto rows = tableRows(table);
        const auto c = rows.size() > 1 ? rowCells(rows[1]) : std::vector<const GumboNode*>{};
        const auto text = [&](std::size_t i) -> std::optional<QString> {
            if (i < c.size() && shownWithItsParents(c[i]))
                return renderedText(c[i]);
            return std::nullopt;
        };
        cells = DrawCells{text(1), text(2), text(3)};
    }
    return cells;
}

namespace {
// The draw's sequence number from the first three characters of cell 1: digits
// alone, blanks around them aside ("018期" is 18); a sign, a point or an
// exponent ("-10期", "0.5期", "1e5期") is no sequence number.
std::optional<int> sequenceNumber(const QString& cell1)
{
    const QString digits = cell1.left(3).trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return digits.toInt();
}
} // namespace

DrawProposal proposeDraw(const DrawCells& cells, int year)
{
    DrawProposal p;
    if (cells.cell1) {
        if (const auto seq = sequenceNumber(*cells.cell1)) {
            if (const auto whole = toInt32(double(year) * 1000 + *seq))
                p.qihao = QString::number(*whole);
        }
    }
    if (cells.cell2)
        for (int i = 1; i <= 6; ++i)
            p.ordinary[i - 1] = cells.cell2->mid(5 * (i - 1), 2);
    if (cells.cell3)
        p.special = cells.cell3->left(2);
    return p;
}

QString drawPageUrl(const QString& base, int year)
{
    QString b = base.trimmed();
    if (b.isEmpty())
        return QString();
    while (b.endsWith(u'/'))
        b.chop(1);
    return b + QStringLiteral("/85122/kj/") + QString::number(year) + QStringLiteral(".html");
}

QString drawPageUrl(const SettingsStore& settings, int year)
{
    return drawPageUrl(settings.value(kTumvecApp, kCustomSection, kKjUrlKey), year);
}

} // namespace ost
