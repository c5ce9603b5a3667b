/*
 * Builds workbooks that look as if a spreadsheet program saved them. datedStyles writes the styles
 * XML, and useStyles swaps it into parts read by readZipParts and can switch the date system.
 * saveCellsAs walks each exchange table sheet cell by cell, lets the callback replace each cell's
 * XML, and writes the parts back. serialOf and timeCell give such a callback what it needs.
 */
#include "DatedParts.h"

#include "exchange/Exchange.h"

#include <QDateTime>
#include <QRegularExpression>

namespace ost::test {

QByteArray datedStyles(const char* code, int builtIn)
{
    QByteArray formats;
    int id = builtIn;
    if (code) {
        // A workbook's own number formats take ids from 164, the first one free of built-in ids.
        // The code is escaped for & and " because it sits inside an attribute.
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
    // Whole days since 1899-12-30, plus the time of day as a fraction of 86 400 000 ms.
    const double days = double(QDate(1899, 12, 30).daysTo(at.date())) + at.time().msecsSinceStartOfDay() / 86400000.0;
    return QByteArray::number(days, 'g', 15);
}

// k is shifted to the count from 1 that exchangeSheetOf takes, and its result is shifted back to a
// count from 0.
std::size_t sheetAt(int k) { return std::size_t(exchangeSheetOf(k + 1) - 1); }

QString sheetPart(int k) { return QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheetAt(k) + 1); }

bool saveCellsAs(const QString& path, const QByteArray& styles, bool date1904,
                 const std::function<QString(int k, QStringView column, const QString& cell)>& restyled)
{
    ZipParts parts = readZipParts(path);
    if (!useStyles(parts, styles, date1904))
        return false;
    // The lazy .*? keeps each match to a single cell. Only the column letters are captured; the
    // row digits are dropped.
    static const QRegularExpression cellXml(R"re(<c r="([A-Z]+)\d+"[^>]*>.*?</c>)re");
    for (int k = 0; k < kExchangeTables; ++k) {
        QByteArray* sheet = zipPart(parts, sheetPart(k));
        // Returning here skips writeZipParts, so the file on disk is left as it was.
        if (!sheet)
            return false;
        const QString xml = QString::fromUtf8(*sheet);
        QString out;
        qsizetype from = 0;
        // The text between matches is copied unchanged. from marks the end of the last cell
        // copied, so the tail after the final cell is appended after the loop.
        for (const QRegularExpressionMatch& m : cellXml.globalMatch(xml)) {
            const QString instead = restyled(k, m.capturedView(1), m.captured());
            out += QStringView(xml).mid(from, m.capturedStart() - from);
            out += instead.isEmpty() ? m.captured() : instead;
            from = m.capturedEnd();
        }
        out += QStringView(xml).mid(from);
        *sheet = out.toUtf8();
    }
    return writeZipParts(path, parts);
}

std::optional<std::pair<QString, QString>> timeCell(QStringView column, const QString& cell)
{
    static const QRegularExpression text(
        R"re(<c r="(C\d+)" t="inlineStr"><is><t>(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)</t></is></c>)re");
    const QRegularExpressionMatch m = text.match(cell);
    // Both the column and the whole-cell pattern must match. A header cell in column C holds no
    // time text, so it fails.
    if (column != QLatin1String("C") || !m.hasMatch())
        return std::nullopt;
    return std::make_pair(m.captured(1), m.captured(2));
}

} // namespace ost::test
