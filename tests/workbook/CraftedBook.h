#pragma once
// Workbooks made for the reader's tests: one the program wrote, with its
// sheet's rows (and shared texts) replaced by the XML a test gives, and the
// last row read back from it, or the reason it is unreadable.

#include "workbook/Workbook.h"

#include "ZipParts.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <variant>

namespace ost::test {

// A one-sheet workbook whose sheet holds the given rows of XML.
inline QString craftedBook(const QTemporaryDir& dir, const QByteArray& rows, const QByteArray& shared = {})
{
    const QString path = dir.filePath("crafted.xlsx");
    EXPECT_TRUE(writeWorkbook(path, {Sheet{{QVariant("x")}}}));
    test::ZipParts parts = test::readZipParts(path);
    QByteArray* sheet = test::zipPart(parts, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet, nullptr);
    const int from = int(sheet->indexOf("<sheetData>")) + 11, to = int(sheet->indexOf("</sheetData>"));
    sheet->replace(from, to - from, rows);
    if (!shared.isEmpty())
        parts.emplace_back("xl/sharedStrings.xml", shared);
    EXPECT_TRUE(test::writeZipParts(path, parts));
    return path;
}
// The last row of a workbook's first sheet, its error text when it is unreadable.
inline std::variant<SheetRow, std::string> lastRow(const QString& path)
{
    WorkbookReader reader(path);
    SheetRow read;
    if (!reader.open() || !reader.readSheet(0, [&](int, const SheetRow& cells) {
            read = cells;
            return true;
        }))
        return reader.error().toStdString();
    return read;
}

} // namespace ost::test
