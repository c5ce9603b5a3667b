#include "model/Names.h"

namespace ost {

namespace {
// A character as the Name column compares it: a-z as A-Z, any other as it is.
char16_t folded(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'a' && u <= u'z' ? char16_t(u - 32) : u;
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

} // namespace ost
