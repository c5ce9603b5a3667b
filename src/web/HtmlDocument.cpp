// The parse in its arena. Leaving the parser early is a long jump out of its
// allocation, back to the one frame below it: the parser is C and holds no
// resource that the arena does not, and the frame that jumps and the one that
// is jumped to hold nothing with a destructor.

#include "web/HtmlDocument.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdlib>

namespace ost {

struct HtmlDocument::Arena {
    // Every block handed out, in one ring, so that all are freed at the end
    // whether or not the parser gave them back.
    struct alignas(std::max_align_t) Header {
        Header* prev;
        Header* next;
        std::size_t size;
    };
    static constexpr unsigned kCallsPerCheck = 64; // allocations between two looks at the clock

    Header ring{&ring, &ring, 0};
    qint64 live = 0, peak = 0;
    const ParseBounds* bounds = nullptr;
    std::jmp_buf* leave = nullptr;
    unsigned calls = 0;

    ~Arena()
    {
        for (Header* h = ring.next; h != &ring;) {
            Header* next = h->next;
            std::free(h);
            h = next;
        }
    }

    bool overBounds(std::size_t more)
    {
        if (live + qint64(more) > bounds->maxBytes)
            return true;
        if (++calls % kCallsPerCheck != 0)
            return false;
        return bounds->deadline.hasExpired() || (bounds->stop && bounds->stop());
    }

    static void* allocate(void* self, std::size_t size)
    {
        auto* a = static_cast<Arena*>(self);
        const std::size_t whole = sizeof(Header) + size;
        auto* h = a->overBounds(whole) ? nullptr : static_cast<Header*>(std::malloc(whole));
        if (!h)
            std::longjmp(*a->leave, 1);
        *h = Header{&a->ring, a->ring.next, whole};
        a->ring.next->prev = h;
        a->ring.next = h;
        a->live += qint64(whole);
        a->peak = std::max(a->peak, a->live);
        return h + 1;
    }

    static void deallocate(void* self, void* p)
    {
        if (!p)
            return;
        auto* a = static_cast<Arena*>(self);
        Header* h = static_cast<Header*>(p) - 1;
        h->prev->next = h->next;
        h->next->prev = h->prev;
        a->live -= qint64(h->size);
        std::free(h);
    }
};

namespace {

// The parse, or nothing when the arena left it.
GumboOutput* parseWithin(std::jmp_buf& leave, const GumboOptions& options, const QByteArray& utf8)
{
    if (setjmp(leave) != 0)
        return nullptr;
    return gumbo_parse_with_options(&options, utf8.constData(), std::size_t(utf8.size()));
}

} // namespace

HtmlDocument::HtmlDocument() : arena_(std::make_unique<Arena>()) {}

HtmlDocument::~HtmlDocument() = default; // the arena holds the whole tree

qint64 HtmlDocument::peakBytes() const { return arena_->peak; }

std::unique_ptr<HtmlDocument> HtmlDocument::parse(const QString& text, const ParseBounds& bounds)
{
    std::unique_ptr<HtmlDocument> doc(new HtmlDocument);
    doc->utf8_ = text.toUtf8();
    if (doc->utf8_.size() > bounds.maxBytes)
        return nullptr;
    std::jmp_buf leave;
    doc->arena_->bounds = &bounds;
    doc->arena_->leave = &leave;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &Arena::allocate;
    options.deallocator = &Arena::deallocate;
    options.userdata = doc->arena_.get();
    options.max_errors = 0; // an error kept would copy the parser's whole element stack
    doc->output_ = parseWithin(leave, options, doc->utf8_);
    doc->arena_->leave = nullptr;
    doc->arena_->bounds = nullptr;
    if (!doc->output_)
        return nullptr;
    return doc;
}

} // namespace ost
