#include "workbook/XmlBounds.h"

#include <algorithm>
#include <cstring>

namespace ost {

namespace {
bool startsCharacter(unsigned char b) { return (b & 0xC0) != 0x80; } // not a UTF-8 continuation
bool isBlank(unsigned char b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r'; }
// A control character that XML allows nowhere, written as it is.
constexpr bool isControl(unsigned char b) { return b < 0x20 && b != '\t' && b != '\n' && b != '\r'; }

QString hex(uint code, int digits) { return QString::number(code, 16).toUpper().rightJustified(digits, u'0'); }

// Whether the part's first bytes are of a part written in UTF-16: its mark,
// or its first '<' written in two bytes.
bool isUtf16(const char* bytes, qsizetype n)
{
    if (n < 2)
        return false;
    const auto a = static_cast<unsigned char>(bytes[0]), b = static_cast<unsigned char>(bytes[1]);
    return (a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF) || (a == '<' && b == 0) || (a == 0 && b == '<');
}
} // namespace

bool isXmlCharacter(uint code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
        || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

QString notXmlCharacterText(uint code) { return QStringLiteral("XML不允许的字符U+%1").arg(hex(code, 4)); }

XmlBounds::XmlBounds(int textLength, int levels)
    : keep_(qint64(textLength) + 1), mark_(std::max(textLength, 256)), tagMax_(qint64(mark_) * 16),
      levels_(levels)
{
}

bool XmlBounds::pass(const char* bytes, qsizetype n, QByteArray& out)
{
    const qsizetype start = out.size();
    out.resize(start + n + 2); // a section's end may bring back the two marks it dropped
    char* to = out.data() + start;
    if (!started_ && n > 0) {
        started_ = true;
        utf16_ = isUtf16(bytes, n);
    }
    for (qsizetype i = 0; i < n; ++i) {
        i = plainRun(bytes, i, n, to); // to the end where it finds a fault
        if (i == n)
            break;
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x20 && b < 0x80 && utf8Left_ == 0)
            ++column_; // a character of one byte, no line end, only counted
        else if (!advance(b))
            return false;
        if (step(b, to)) {
            *to++ = char(b);
            if (b == ';' && !fault_.isEmpty()) // a reference's end: what it names refused
                return false;
        } else if (!fault_.isEmpty()) {
            return false;
        }
    }
    if (!fault_.isEmpty())
        return false;
    out.truncate(to - out.constData());
    return true;
}

// The next byte: the line and column it stands in, and a character XML does
// not allow refused there (a control character, a byte that is no UTF-8, a
// character of several bytes that XML does not allow, such as U+FFFE). A part
// in UTF-16 is the XML reader's to check.
bool XmlBounds::advance(unsigned char b)
{
    if (utf8Left_ > 0) { // a character of several bytes goes on
        if (b < utf8Low_ || b > utf8High_)
            return refuseAt(line_, column_, QStringLiteral("含有不符合UTF-8编码的字节"));
        code_ = code_ << 6 | (b & 0x3Fu);
        utf8Low_ = 0x80;
        utf8High_ = 0xBF;
        if (--utf8Left_ == 0 && !isXmlCharacter(code_))
            return refuseAt(line_, column_, QStringLiteral("含有") + notXmlCharacterText(code_));
        return true;
    }
    if (b == '\n') {
        ++line_;
        column_ = 0;
        return true;
    }
    ++column_;
    if (utf16_)
        return true;
    if (b < 0x80)
        return !isControl(b) || refuseAt(line_, column_, QStringLiteral("含有XML不允许的控制字符0x%1").arg(hex(b, 2)));
    // The first byte of a character of several: how many follow, and the
    // range of the next one where the shortest form and the last character
    // narrow it.
    if (b >= 0xC2 && b <= 0xDF) {
        utf8Left_ = 1;
        code_ = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        utf8Left_ = 2;
        code_ = b & 0x0Fu;
        utf8Low_ = b == 0xE0 ? 0xA0 : 0x80;
        utf8High_ = b == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        utf8Left_ = 3;
        code_ = b & 0x07u;
        utf8Low_ = b == 0xF0 ? 0x90 : 0x80;
        utf8High_ = b == 0xF4 ? 0x8F : 0xBF;
    } else {
        return refuseAt(line_, column_, QStringLiteral("含有不符合UTF-8编码的字节"));
    }
    return true;
}

// One byte, in the state the bytes before it left: whether the reader is to
// have it.
bool XmlBounds::step(unsigned char b, char*& to)
{
    switch (state_) {
    case State::Text:
        if (b != '<')
            return text(b, Ampersand::StartsReference);
        toMark();
        return true;
    case State::Open: return opening(b);
    case State::Bang: return bang(b);
    case State::Tag: return tag(b);
    case State::Comment: return marked(b, "注释", '-', 2);      // up to "-->"
    case State::Instruction: return marked(b, "处理指令", '?', 1); // up to "?>"
    case State::Section: return section(b, to);
    case State::Declaration: return declaration(b);
    }
    return true;
}

// The byte after a '<': "!" (a comment, a section or a declaration), "?" (a
// processing instruction) or the first of a tag.
bool XmlBounds::opening(unsigned char b)
{
    if (b == '!') {
        state_ = State::Bang;
        marks_ = 0;
        return true;
    }
    if (b == '?') {
        state_ = State::Instruction;
        count_ = marks_ = 0;
        return true;
    }
    state_ = State::Tag;
    total_ = 1;
    quote_ = 0;
    blanks_ = 0;
    endTag_ = b == '/';
    return tag(b);
}

// A byte after "<!": "[" starts a section, "--" a comment, anything else a
// declaration.
bool XmlBounds::bang(unsigned char b)
{
    if (b == '[' && marks_ == 0) {
        state_ = State::Section;
        count_ = -6; // the section's word, "CDATA[", is not its text
        return true;
    }
    if (b == '-' && marks_ == 1) {
        state_ = State::Comment;
        count_ = marks_ = 0;
        return true;
    }
    if (b == '-' && marks_ == 0) {
        marks_ = 1;
        return true;
    }
    state_ = State::Declaration;
    total_ = 2 + marks_;
    quote_ = 0;
    depth_ = marks_ = 0;
    return declaration(b);
}

// A byte of a comment or a processing instruction, which ends at a '>' after
// that many marks; the closing marks and the '>' count with it.
bool XmlBounds::marked(unsigned char b, const char* what, unsigned char mark, int marks)
{
    const bool kept = !startsCharacter(b) || within(++count_, mark_, what, marks + 1);
    if (closes(b, mark, marks))
        toText();
    return kept;
}

// A byte of a section, a text of its own up to "]]>". A section whose text was
// cut gets back the two marks its end needs.
bool XmlBounds::section(unsigned char b, char*& to)
{
    if (!closes(b, ']', 2))
        return text(b, Ampersand::Plain, b == ']' ? 2 : 0); // room for the closing marks
    if (dropping_) {
        *to++ = ']';
        *to++ = ']';
    }
    toText();
    return true;
}

namespace {
// Bytes that are one character each and change nothing but the count: in a
// text, in a tag outside its quotes, in an attribute's value.
struct PlainBytes {
    bool text[256] = {}, tag[256] = {}, value[256] = {};
    constexpr PlainBytes()
    {
        for (int b = 0; b < 0x80; ++b) {
            const bool lineEnd = b == '\r' || b == '\n' || isControl(static_cast<unsigned char>(b));
            text[b] = b != '<' && b != '&' && !lineEnd;
            tag[b] = b != '>' && b != '"' && b != '\'' && b != ' ' && b != '\t' && !lineEnd;
            value[b] = b != '"' && b != '\'' && b != '&' && !lineEnd;
        }
    }
};
constexpr PlainBytes kPlain;
} // namespace

// The plain bytes from i on, taken at once as long as the token has room for
// them; what follows them goes byte by byte. Returns where that is.
qsizetype XmlBounds::plainRun(const char* bytes, qsizetype i, qsizetype n, char*& to)
{
    const auto* u = reinterpret_cast<const unsigned char*>(bytes);
    if (state_ == State::Text && dropping_)
        return dropRun(bytes, i, n);
    const bool* plain = nullptr;
    qint64 room = 0;
    if (utf8Left_ > 0) // no byte of one byte may come inside a character of several
        return i;
    if (state_ == State::Text && refLeft_ == 0) {
        plain = kPlain.text;
        room = keep_ - count_;
    } else if (state_ == State::Tag && refLeft_ == 0) {
        plain = quote_ != 0 ? kPlain.value : kPlain.tag;
        room = quote_ != 0 ? std::min(tagMax_ - total_, qint64(mark_) - count_) : tagMax_ - total_;
    } else {
        return i;
    }
    const qsizetype end = i + qsizetype(std::clamp<qint64>(room, 0, n - i));
    qsizetype j = i;
    while (j < end && plain[u[j]])
        *to++ = bytes[j++]; // mostly a few bytes: a call to copy them costs more
    if (j == i)
        return i;
    column_ += j - i; // characters of one byte each, none a line end
    afterCr_ = false;
    if (state_ == State::Tag) {
        total_ += j - i;
        blanks_ = 0;
        if (quote_ == 0) {
            slash_ = bytes[j - 1] == '/';
            return j;
        }
    }
    count_ += j - i;
    return j;
}

qsizetype XmlBounds::dropRun(const char* bytes, qsizetype i, qsizetype n)
{
    const auto* mark = static_cast<const char*>(std::memchr(bytes + i, '<', std::size_t(n - i)));
    const qsizetype end = mark ? mark - bytes : n;
    for (qsizetype j = i; j < end; ++j)
        if (!advance(static_cast<unsigned char>(bytes[j])))
            return n;
    return end;
}

void XmlBounds::toText()
{
    toMark();
    state_ = State::Text;
}

void XmlBounds::toMark()
{
    state_ = State::Open;
    count_ = 0;
    marks_ = refLeft_ = 0;
    dropping_ = afterCr_ = false;
}

// The UTF-16 characters that a byte starts, as the XML reader will hold
// them: a reference as one, a CR and LF line end as one.
int XmlBounds::units(unsigned char b, Ampersand amp)
{
    const bool afterCr = afterCr_;
    afterCr_ = b == '\r';
    if (refLeft_ > 0) {
        if (b == ';') {
            refLeft_ = 0;
            reference();
        } else {
            --refLeft_;
            ref_[refSize_++] = char(b); // at most 12: refLeft_ counts them
        }
        return 0;
    }
    if (amp == Ampersand::StartsReference && b == '&') {
        refLeft_ = 12; // the longest a reference to one character is written
        refSize_ = 0;
        refLine_ = line_;
        refColumn_ = column_;
        return 1;
    }
    if (!startsCharacter(b) || (b == '\n' && afterCr))
        return 0;
    return b >= 0xF0 ? 2 : 1;
}

// A character reference ("&#48;", "&#x30;") that names a character XML does
// not allow is refused where its '&' stands. The names of entities, and what
// is no reference as written, the XML reader tells.
void XmlBounds::reference()
{
    if (refSize_ < 2 || ref_[0] != '#')
        return;
    const bool hex = ref_[1] == 'x';
    uint code = 0;
    for (int k = hex ? 2 : 1; k < refSize_; ++k) {
        const char c = ref_[k];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return;
        code = std::min<uint>(code * (hex ? 16 : 10) + uint(digit), 0x110000); // past the last character
    }
    if (refSize_ > (hex ? 2 : 1) && !isXmlCharacter(code))
        refuseAt(refLine_, refColumn_,
                 QStringLiteral("字符引用“&%1;”指向XML不允许的字符").arg(QString::fromLatin1(ref_, refSize_)));
}

// A byte of a text: kept while the text holds no more characters than it
// may keep (and room more), then the rest of the text is dropped, up to the
// next mark.
bool XmlBounds::text(unsigned char b, Ampersand amp, int room)
{
    if (dropping_)
        return false;
    const int u = units(b, amp);
    if (u > 0 && count_ >= keep_ + room) {
        dropping_ = true;
        return false;
    }
    count_ += u;
    return true;
}

// A byte of a tag: its name and attributes within the tag's bound, each
// attribute's value within an attribute's, a long run of blanks between them
// cut; at its end, the elements open within their bound.
bool XmlBounds::tag(unsigned char b)
{
    if (quote_ == 0 && b != '>')
        slash_ = b == '/';
    if (quote_ == 0 && isBlank(b)) {
        if (blanks_++ >= keep_)
            return false;
    } else {
        blanks_ = 0;
    }
    if (startsCharacter(b) && !within(++total_, tagMax_, "标记"))
        return false;
    if (quote_ != 0) {
        if (b == quote_)
            quote_ = 0;
        else if (!within(count_ += units(b, Ampersand::StartsReference), mark_, "属性值"))
            return false;
    } else if (b == '"' || b == '\'') {
        quote_ = char(b);
        count_ = refLeft_ = 0;
        afterCr_ = false;
    } else if (b == '>') {
        if (!nest())
            return false;
        toText();
    }
    return true;
}

// A tag's end: an end tag closes an element, a start tag opens one (an empty
// element's, "<x/>", opens none), within the bound of elements open at once.
bool XmlBounds::nest()
{
    if (endTag_)
        open_ -= open_ > 0;
    else if (!slash_ && ++open_ > levels_)
        return refuse("元素嵌套", levels_, "层");
    return true;
}

// A byte of a declaration ("<!DOCTYPE …>"), which ends at a '>' outside its
// quotes and brackets.
bool XmlBounds::declaration(unsigned char b)
{
    if (startsCharacter(b) && !within(++total_, tagMax_, "声明"))
        return false;
    if (quote_ != 0) {
        if (b == quote_)
            quote_ = 0;
    } else if (b == '"' || b == '\'') {
        quote_ = char(b);
    } else if (b == '[') {
        ++depth_;
    } else if (b == ']') {
        --depth_;
    } else if (b == '>' && depth_ <= 0) {
        toText();
    }
    return true;
}

// Whether b, a '>', ends a token closed by that many marks before it.
bool XmlBounds::closes(unsigned char b, unsigned char mark, int marks)
{
    if (b == '>' && marks_ >= marks)
        return true;
    marks_ = b == mark ? marks_ + 1 : 0;
    return false;
}

bool XmlBounds::within(qint64 count, qint64 bound, const char* what, int closing)
{
    return count <= bound + closing || refuse(what, bound, "个字符");
}

bool XmlBounds::refuse(const char* what, qint64 bound, const char* unit)
{
    return refuseAt(line_, column_,
                    QStringLiteral("%1超过%2%3").arg(QString::fromUtf8(what)).arg(bound).arg(QString::fromUtf8(unit)));
}

bool XmlBounds::refuseAt(qint64 line, qint64 column, const QString& what)
{
    fault_ = QStringLiteral("第%1行第%2列：%3").arg(line).arg(column).arg(what);
    return false;
}

} // namespace ost
