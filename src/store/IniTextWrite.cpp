#include "store/IniText.h"

#include <algorithm>
#include <utility>

namespace ost {

namespace {
// What a text is written as: a section or key name also escapes the marks that
// would end it.
enum class Written { Name, Value };

bool needsEscape(QChar c, Written as, bool atEdge)
{
    if (c == u'%' || c == u'\n' || c == u'\r' || c.unicode() < 0x20)
        return true;
    if (as == Written::Name && (c == u'[' || c == u']' || c == u'=' || c == u';' || c == u'#'))
        return true;
    if (atEdge && (c == u' ' || c == u'\t'))
        return true;
    return false;
}

QString escape(const QString& s, Written as)
{
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const bool atEdge = (i == 0 || i == s.size() - 1);
        if (needsEscape(c, as, atEdge))
            out += u'%' + QString::number(c.unicode(), 16).rightJustified(4, u'0');
        else
            out += c;
    }
    return out;
}

// The character of an escape as escape() writes it: '%' and four lower-case
// hexadecimal digits; -1 for any other text.
int escaped(QStringView four)
{
    int code = 0;
    for (const QChar c : four) {
        const char16_t u = c.unicode();
        const int digit = u >= u'0' && u <= u'9' ? u - u'0' : u >= u'a' && u <= u'f' ? u - u'a' + 10 : -1;
        if (digit < 0)
            return -1;
        code = code * 16 + digit;
    }
    return code;
}

// Only what escape() writes is read back as a character: an escape of a
// character it escapes there, a blank only at either end. Every other '%'
// (an address's own "%20", "%E5", a name typed by hand) is text.
QString unescape(const QString& text, Written as)
{
    if (!text.contains(u'%'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 4 < text.size()) {
            const int code = escaped(QStringView(text).sliced(i + 1, 4));
            const bool atEdge = i == 0 || i + 5 == text.size();
            if (code >= 0 && needsEscape(QChar(char16_t(code)), as, atEdge)) {
                out += QChar(char16_t(code));
                i += 4;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Whether the last line of a text that ends with its line's end holds more
// than blanks.
bool lastLineHasText(QStringView text)
{
    qsizetype end = text.size();
    if (text.endsWith(u"\r\n"))
        end -= 2;
    else if (end > 0 && IniText::isLineEnd(text[end - 1]))
        --end;
    qsizetype from = end;
    while (from > 0 && !IniText::isLineEnd(text[from - 1]))
        --from;
    return !text.sliced(from, end - from).trimmed().isEmpty();
}
} // namespace

QString escapeIniName(const QString& name) { return escape(name, Written::Name); }
QString escapeIniValue(const QString& value) { return escape(value, Written::Value); }
QString unescapeIniName(const QString& text) { return unescape(text, Written::Name); }
QString unescapeIniValue(const QString& text) { return unescape(text, Written::Value); }

QString IniText::keyLine(quint32 key) const
{
    return escapeIniName(nameText(keys_[key].name)) + u'=' + escapeIniValue(values_.value(key)) + lineEnd_;
}

// The new sections and their keys, each section after a blank line.
QString IniText::newSections() const
{
    std::vector<quint32> fresh; // the keys of the new sections, by section, each in the order set
    for (quint32 k = readKeys_; k < keys_.size(); ++k)
        if (keys_[k].section >= readSections_)
            fresh.push_back(k);
    std::stable_sort(fresh.begin(), fresh.end(),
                     [this](quint32 a, quint32 b) { return keys_[a].section < keys_[b].section; });
    QString out;
    auto key = fresh.cbegin();
    for (quint32 s = readSections_; s < sections_.size(); ++s) {
        out += u'[' + escapeIniName(nameText(sections_[s].name)) + u']' + lineEnd_;
        for (; key != fresh.cend() && keys_[*key].section == s; ++key)
            out += keyLine(*key);
        out += lineEnd_;
    }
    return out;
}

QString IniText::composed() const
{
    // What changes, in the order of the text: a changed key's value in place
    // of the old one, the new keys of a section after its last line.
    struct Change {
        quint32 at, to;
        QString text;
        bool lines; // new lines, each with its end
    };
    std::vector<Change> changes;
    qsizetype added = 0;
    for (auto it = values_.cbegin(); it != values_.cend(); ++it) {
        quint32 from = keys_[it.key()].value;
        if (from == kNone)
            continue;
        const quint32 end = contentEnd(from);
        while (from < end && (text_[from] == u' ' || text_[from] == u'\t'))
            ++from;
        changes.push_back(Change{from, end, escapeIniValue(*it), false});
        added += changes.back().text.size();
    }
    bool lastEnded = false; // the text's last line, when it has no end, takes one before a new line
    for (quint32 k = readKeys_; k < keys_.size(); ++k) {
        const quint32 last = sections_[keys_[k].section].last;
        if (last == kNone)
            continue;
        const qsizetype endSize = lineEndSize(last);
        const bool endsLast = endSize == 0 && !std::exchange(lastEnded, true);
        const QString text = (endsLast ? lineEnd_ : QString()) + keyLine(k);
        changes.push_back(Change{quint32(last + endSize), quint32(last + endSize), text, true});
        added += text.size() + 1;
    }
    std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.at < b.at; });
    const QString tail = newSections();

    QString out;
    out.reserve(text_.size() + added + tail.size() + 2 * lineEnd_.size());
    qsizetype pos = 0;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const Change& c = changes[i];
        out.append(QStringView(text_).sliced(pos, c.at - pos)).append(c.text);
        pos = c.to;
        // New lines ended by CR alone before a line ended by LF alone would
        // take it as their end: the last of them ends with CR LF instead, and
        // the line after keeps its own.
        const bool lastHere = i + 1 == changes.size() || changes[i + 1].at != c.at;
        if (c.lines && lastHere && out.endsWith(u'\r') && pos < text_.size() && text_[pos] == u'\n')
            out += u'\n';
    }
    out.append(QStringView(text_).sliced(pos));
    if (!out.isEmpty() && !IniText::isLineEnd(out.back()))
        out += lineEnd_;
    // A blank line before the new sections; after a line ended by CR alone,
    // one ended by LF alone would be taken as its end, so it ends with CR LF.
    if (!tail.isEmpty() && lastLineHasText(out))
        out += out.endsWith(u'\r') && lineEnd_ == u"\n" ? QStringLiteral("\r\n") : lineEnd_;
    out += tail;
    return out;
}

} // namespace ost
