// Workbooks broken in their parts (cells beyond the sheet, shared texts missing
// or malformed, rows out of order, sheets named after another table …) are
// refused with their reason, and nothing is appended.

#include "ExchangeFixture.h"

#include "ZipParts.h"

#include <QByteArray>
#include <QRegularExpression>
#include <functional>

using namespace ost;
using namespace ost::test;

namespace {
// The workbook's inline texts moved into a shared-text part, as other
// spreadsheet programs write them.
void shareTexts(ZipParts& parts)
{
    static const QRegularExpression inlineText(R"re(t="inlineStr"><is><t(?: xml:space="preserve")?>([^<]*)</t></is>)re");
    QStringList texts;
    for (auto& [name, data] : parts) {
        if (!name.startsWith("xl/worksheets/"))
            continue;
        QString xml = QString::fromUtf8(data), out;
        qsizetype from = 0;
        for (auto it = inlineText.globalMatch(xml); it.hasNext();) {
            const auto m = it.next();
            out += xml.mid(from, m.capturedStart() - from) + QStringLiteral(R"(t="s"><v>%1</v>)").arg(texts.size());
            texts << m.captured(1);
            from = m.capturedEnd();
        }
        data = (out + xml.mid(from)).toUtf8();
    }
    QString sst = R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
    for (const QString& t : texts)
        sst += "<si><t>" + t + "</t></si>";
    parts.emplace_back("xl/sharedStrings.xml", (sst + "</sst>").toUtf8());
}

// A change to a copy of the good workbook.
using Change = std::function<void(ZipParts&)>;

// The part named name edited.
Change editPart(const QString& name, std::function<void(QByteArray&)> edit)
{
    return [=](ZipParts& parts) {
        QByteArray* part = zipPart(parts, name);
        ASSERT_NE(part, nullptr) << name.toStdString();
        edit(*part);
    };
}

Change replaceIn(const QString& name, const QByteArray& from, const QByteArray& to)
{
    return editPart(name, [=](QByteArray& data) {
        ASSERT_TRUE(data.contains(from)) << from.toStdString();
        data.replace(from, to);
    });
}

// One cell appended to the last row of sheet k.
Change addCell(int k, const QByteArray& cell)
{
    return editPart(sheetPart(k), [=](QByteArray& data) {
        const int end = int(data.lastIndexOf("</row>"));
        ASSERT_GT(end, 0);
        data.insert(end, cell);
    });
}

// A new last row on sheet k.
Change addRow(int k, const QByteArray& row)
{
    return editPart(sheetPart(k), [=](QByteArray& data) {
        const int end = int(data.indexOf("</sheetData>"));
        ASSERT_GT(end, 0);
        data.insert(end, row);
    });
}

} // namespace

// Workbooks broken in one place each (a cell far beyond the sheet, a huge
// shared text in every Name, rows that would land empty or misplaced …): each
// is refused with its reason, and nothing is appended.
TEST_F(Exchange, ABrokenWorkbookIsRefusedWithItsReasonAndAppendsNothing)
{
    fillTables();
    exportAs("good");
    ZipParts good = readZipParts(path("good.xlsx"));
    ASSERT_FALSE(good.empty());
    shareTexts(good);
    const auto before = counts();

    const QByteArray longName(600, 'x');
    struct Case {
        const char* what;
        Change change;
        const char* reason;
    };
    const Case cases[] = {
        {"cell far beyond the rows", addCell(0, R"(<c r="A2000000000"><v>1</v></c>)"), "超出表格范围"},
        {"cell taking gigabytes", addCell(0, R"(<c r="A99999999"><v>1</v></c>)"), "超出表格范围"},
        {"cell at the largest int", addCell(0, R"(<c r="A2147483647"><v>1</v></c>)"), "超出表格范围"},
        {"column beyond the sheet", addCell(0, R"(<c r="ZZZZZZ1"><v>1</v></c>)"), "超出表格范围"},
        {"column overflowing", addCell(0, R"(<c r="ZZZZZZZZZZ1"><v>1</v></c>)"), "超出表格范围"},
        {"row beyond the sheet", addRow(0, R"(<row r="1048577"><c r="A1048577"><v>1</v></c></row>)"),
         "超出表格范围"},
        {"shared texts missing", [](ZipParts& parts) {
             std::erase_if(parts, [](const auto& p) { return p.first == "xl/sharedStrings.xml"; });
         }, "共享文本不存在"},
        {"shared texts cut short", editPart("xl/sharedStrings.xml", [](QByteArray& d) { d.truncate(d.size() / 2); }),
         "内容不完整"},
        {"shared texts malformed", replaceIn("xl/sharedStrings.xml", "</si>", "</s>"), "XML内容有误"},
        {"sheet malformed", replaceIn(sheetPart(4), "</row>", "</rw>"), "XML内容有误"},
        {"shared text index out of range", addCell(0, R"(<c r="B3" t="s"><v>99999</v></c>)"),
         "共享文本不存在"},
        {"rows out of order", addRow(0, R"(<row r="1"><c r="A1"><v>1</v></c></row>)"), "行顺序错乱"},
        {"a sheet listed twice",
         replaceIn("xl/workbook.xml", R"(<sheet name="Bose" sheetId="2" r:id="rId2"/>)",
                   R"(<sheet name="Bose" sheetId="2" r:id="rId1"/>)"),
         "重复"},
        {"a sheet in a table's place named after another table",
         [&](ZipParts& parts) {
             replaceIn("xl/workbook.xml", R"(name="Tema" )", R"(name="Tmp" )")(parts);
             replaceIn("xl/workbook.xml", R"(name="Bose" )", R"(name="Tema" )")(parts);
         },
         "缺少波色工作表（Bose）：该文件中没有名为“Bose”或“波色”的工作表"},
        {"journal sheet under the stake table's name",
         [&](ZipParts& parts) {
             replaceIn("xl/workbook.xml", R"(name="XiaZu" )", R"(name="Tmp" )")(parts);
             replaceIn("xl/workbook.xml", R"(name="Bose" )", R"(name="XiaZu" )")(parts);
             replaceIn("xl/workbook.xml", R"(name="Tmp" )", R"(name="Bose" )")(parts);
         },
         "第2张工作表（下注记录）第1行第6列不是“是/否”值"},
        {"a row without its Time", addRow(1, R"(<row r="3"><c r="A3"><v>1</v></c><c r="B3" t="inlineStr"><is><t>Ann</t></is></c></row>)"),
         "第2张工作表（波色）第3行没有时间"},
        {"a row wider than its table",
         addRow(1, R"(<row r="3"><c r="B3" t="inlineStr"><is><t>Ann</t></is></c><c r="C3" t="inlineStr"><is><t>t</t></is></c><c r="Z3"><v>1</v></c></row>)"),
         "第2张工作表（波色）第3行有26个单元格，多于该表的10列"},
        {"a name too long", addRow(1, R"(<row r="3"><c r="B3" t="inlineStr"><is><t>)" + longName +
                                          R"(</t></is></c><c r="C3" t="inlineStr"><is><t>t</t></is></c></row>)"),
         "第2张工作表（波色）的单元格B3的文字超过500个字符"},
        {"a shared name too long", replaceIn("xl/sharedStrings.xml", "<t>Ann</t>", "<t>" + longName + "</t>"),
         "超过500个字符"},
        {"not a number", replaceIn(sheetPart(0), R"(<c r="A1"><v>1000</v>)", R"(<c r="A1"><v>1e</v>)"),
         "数值无法读取"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZipParts parts = good;
        c.change(parts);
        ASSERT_TRUE(writeZipParts(path("broken.xlsx"), parts));
        const QString why = refusal(path("broken.xlsx"));
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.reason))) << why.toStdString();
        EXPECT_TRUE(why.contains("没有导入任何数据"));
        EXPECT_EQ(counts(), before);
    }
}

// A workbook whose XML holds what XML does not allow, or is not well-formed,
// is refused with the part, the line and the column, and the cause in the
// operator's words; nothing of the XML reader's own text reaches him.
TEST_F(Exchange, AnXmlFaultIsToldInChineseWithItsPartLineAndColumn)
{
    auto book = emptyBook();
    book[0] = tableSheet(0, {{1.0, "Ann", "2024-05-01 10:00:00", "码7"}});
    ASSERT_TRUE(writeBook(path("good.xlsx"), book));
    ZipParts good = readZipParts(path("good.xlsx"));
    // The journal row's name taken from the first shared text.
    replaceIn(sheetPart(0), R"(<c r="B2" t="inlineStr"><is><t>Ann</t></is></c>)", R"(<c r="B2" t="s"><v>0</v></c>)")(good);
    const auto texts = [](const QByteArray& part) {
        return [part](ZipParts& parts) { parts.emplace_back("xl/sharedStrings.xml", part); };
    };
    const QString shared = "xl/sharedStrings.xml的XML内容有误（";
    const QString journal = sheetPart(0) + "的XML内容有误（";
    struct Case {
        const char* what;
        Change change;
        QString reason;
    };
    const Case cases[] = {
        {"a reference to NUL", texts("<sst>\n<si><t>A&#0;nn</t></si>\n</sst>"),
         shared + "第2行第9列：字符引用“&#0;”指向XML不允许的字符）"},
        {"a reference to the escape character", texts("<sst>\n<si><t>A&#x1B;nn</t></si>\n</sst>"),
         shared + "第2行第9列：字符引用“&#x1B;”指向XML不允许的字符）"},
        {"a NUL as it is", texts(QByteArray("<sst>\n<si><t>A\0nn</t></si>\n</sst>", 33)),
         shared + "第2行第9列：含有XML不允许的控制字符0x00）"},
        {"a control character in a sheet",
         [&](ZipParts& parts) {
             texts("<sst><si><t>Ann</t></si></sst>")(parts);
             replaceIn(sheetPart(0), R"(<c r="B2" t="s">)", "\n<c r=\"B2\" t=\"s\" s=\"\x01\">")(parts);
         },
         journal + "第3行第20列：含有XML不允许的控制字符0x01）"},
        {"a text closed by another's end", texts("<sst>\n<si><t>Ann</t></s>\n</sst>"),
         shared + "第2行第18列：开始标记与结束标记不一致）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZipParts parts = good;
        c.change(parts);
        ASSERT_TRUE(writeZipParts(path("broken.xlsx"), parts));
        EXPECT_EQ(refusal(path("broken.xlsx")).toStdString(),
                  ("所选文件无法导入：" + c.reason + "。\n\n没有导入任何数据。").toStdString());
    }
    // The same workbook with its shared text well-formed imports.
    ZipParts parts = good;
    texts("<sst>\n<si><t>Ann</t></si>\n</sst>")(parts);
    ASSERT_TRUE(writeZipParts(path("whole.xlsx"), parts));
    EXPECT_TRUE(importExchangeWorkbook(ledger, path("whole.xlsx"))) << messages().back().toStdString();
    EXPECT_EQ(rows("XiaZu").back().value("Name").toString(), "Ann");
}
