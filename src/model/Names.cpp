#include "model/Names.h"

namespace ost {

namespace {
// A character as the Name column compares it: a-z as A-Z, any other as it is.
char16_t folded(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'a' && u <= u'z' ? char16_t(u - 32) : u;
}

// The units of the character at i: 2 for a surrogate pair, else 1 (half of a
// pair alone stands for itself).
qsizetype widthAt(const QString& s, qsizetype i)
{
    return s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate() ? 2 : 1;
}

char32_t characterAt(const QString& s, qsizetype i, qsizetype width)
{
    return width == 2 ? QChar::surrogateToUcs4(s[i], s[i + 1]) : char32_t(s[i].unicode());
}

bool isHidden(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}
} // namespace

bool sameCustomer(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (folded(a[i]) != folded(b[i]))
            return false;
    return true;
}

QString nameKey(const QString& name)
{
    QString key = name;
    for (QChar& c : key)
        c = QChar(folded(c));
    return key;
}

std::optional<char32_t> hiddenCharacter(const QString& name)
{
    for (qsizetype i = 0, width = 0; i < name.size(); i += width) {
        width = widthAt(name, i);
        if (const char32_t c = characterAt(name, i, width); isHidden(c))
            return c;
    }
    return std::nullopt;
}

qsizetype characterCount(const QString& name)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < name.size(); i += widthAt(name, i))
        ++count;
    return count;
}

QString visibleName(const QString& name)
{
    QString shown;
    for (qsizetype i = 0, width = 0; i < name.size(); i += width) {
        width = widthAt(name, i);
        if (!isHidden(characterAt(name, i, width)))
            shown += QStringView(name).mid(i, width);
    }
    return shown;
}

} // namespace ost
