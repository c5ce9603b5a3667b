#include "DatedParts.h"

#include <QDateTime>

namespace ost::test {

QByteArray datedStyles(const char* code, int builtIn)
{
    QByteArray formats;
    int id = builtIn;
    if (code) {
        id = 164;
        formats = R"(<numFmts count="1"><numFmt numFmtId="164" formatCode=")"
                  + QByteArray(code).replace('&', "&amp;").replace('"', "&quot;") + R"("/></numFmts>)";
    }
    return R"(<?xml version="1.0" encoding="UTF-8"?>)"
           R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
           + formats + R"(<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>)"
           + QStringLiteral(R"(<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="%1" applyNumberFormat="1">)"
                            R"(<alignment horizontal="left"/></xf></cellXfs></styleSheet>)")
                 .arg(id)
                 .toUtf8();
}

bool useStyles(ZipParts& parts, const QByteArray& styles, bool date1904)
{
    QByteArray* own = zipPart(parts, "xl/styles.xml");
    QByteArray* book = zipPart(parts, "xl/workbook.xml");
    if (!own || !book || !book->contains("<workbookPr"))
        return false;
    *own = styles;
    if (date1904)
        book->replace("<workbookPr", R"(<workbookPr date1904="1")");
    return true;
}

QByteArray serialOf(const QString& time)
{
    const QDateTime at = QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const double days = double(QDate(1899, 12, 30).daysTo(at.date())) + at.time().msecsSinceStartOfDay() / 86400000.0;
    return QByteArray::number(days, 'g', 15);
}

} // namespace ost::test
