#pragma once
// The exchange tests' ledger: two customers, every kind ticked, tables filled
// with rows whose every cell differs, and helpers that export the workbook,
// build one to import, and read back what the operator was told.

#include "DatedParts.h"
#include "LedgerFixture.h"
#include "MixedBets.h"

#include "display/PostingList.h"
#include "exchange/ExchangeImport.h"
#include "exchange/ExchangeTables.h"
#include "model/Numbers.h"
#include "posting/Addict.h"
#include "posting/KeptPostings.h"
#include "posting/Paoshou.h"
#include "quickpost/QuickPost.h"
#include "store/Schema.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <vector>

namespace ost::test {

inline bool isYesNo(const ColumnDef& c) { return c.type == QLatin1String("INTEGER NOT NULL DEFAULT 0"); }

// A row with a value of its own in every column, each one a posting could
// write there: yes/no columns alternate, a special-number row's Type is the
// seed's remainder by 9, a zodiac row's DuoXiao 0, 4, 5 or 6 and a linked-zodiac
// row's 0, 2, 3 or 4 by the seed's remainder by 4, a linked-zodiac row's
// positions from 1 to 12 by the seed and the column, odds and rebates
// seed*100 + column (within 16 bits), other whole-number columns
// seed*1000 + column, amounts the same plus one half, texts the column's name
// and the seed.
inline Row sampleRow(const TableDef& t, const QString& name, int seed)
{
    static const int zodiacCounts[] = {0, 4, 5, 6};
    static const int chainCounts[] = {0, 2, 3, 4};
    const bool chains = t.name == QLatin1String("PtlShengxiao");
    Row row;
    for (int i = 0; i < int(t.columns.size()); ++i) {
        const ColumnDef& c = t.columns[i];
        QVariant v;
        if (c.name == QLatin1String("Name"))
            v = name;
        else if (c.name == QLatin1String("Time"))
            v = QStringLiteral("2024-05-01 10:00:%1").arg(seed, 2, 10, QChar('0'));
        else if (c.name == QLatin1String("Money")) // the journal's amount, a text
            v = QString::number(seed * 100);
        else if (c.name == QLatin1String("Posting")) { // how a posting was made: one of number 1 at seed
            Posting p;
            p.amount = seed;
            p.items.bolSltNum[1] = true;
            v = postingText(p);
        }
        else if (isYesNo(c))
            v = (i + seed) % 2;
        else if (c.name == QLatin1String("Type"))
            v = seed % 9;
        else if (c.name == QLatin1String("DuoXiao"))
            v = chains ? chainCounts[seed % 4] : zodiacCounts[seed % 4];
        else if (chains && c.name.size() == 2 && c.name.startsWith(u'S'))
            v = (seed + i) % 12 + 1;
        else if (c.name.startsWith(QLatin1String("Peilv"), Qt::CaseInsensitive)
                 || c.name.startsWith(QLatin1String("Huishui")))
            v = (seed * 100 + i) % 32768;
        else if (c.type.startsWith(QLatin1String("INTEGER")))
            v = seed * 1000 + i;
        else if (c.type.startsWith(QLatin1String("REAL")))
            v = seed * 1000 + i + 0.5;
        else
            v = QStringLiteral("%1-%2").arg(c.name).arg(seed);
        row.emplace_back(c.name, v);
    }
    return row;
}

// The cell a stored value of sampleRow comes back as.
inline QVariant expectedCell(const ColumnDef& c, const QVariant& stored)
{
    if (isYesNo(c))
        return QVariant(stored.toInt() != 0);
    if (c.type.startsWith(QLatin1String("INTEGER")) || c.type.startsWith(QLatin1String("REAL")))
        return QVariant(stored.toDouble());
    return stored.toString().isEmpty() ? QVariant() : stored; // an empty text leaves its cell empty
}

inline const TableDef& def(const QString& table) { return tableDef(table); }

inline int columnOf(const QString& table, const QString& column)
{
    return int(def(table).columnNames().indexOf(column)) + 1; // from 1, as the sheets count
}

inline bool writeBook(const QString& path, const std::vector<Sheet>& book);

class Exchange : public ::testing::Test, public LedgerFixture {
public:
    Exchange() { prompter.okWhenUnscripted = true; } // a question past the script is answered OK
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        registerCustomers({"Ann", "Bob"});
        for (bool* box : {&st.bolChkTm, &st.bolChkSx, &st.bolChkBs, &st.bolChkBsds, &st.bolChkBsDx,
                          &st.bolChkDxDs, &st.bolChkDx, &st.bolChkDs, &st.bolChkHeds})
            *box = true;
        open = [this](const QUrl& url) {
            opened.push_back(url.toLocalFile());
            return true;
        };
    }

    // Two rows (Ann, Bob) in every exchanged table but the empty ones, and a
    // third special-number row. No posting is kept: the rows are no posting's,
    // and a kept posting that does not hold its rows stays out of the export.
    void fillTables(const QStringList& empty = {})
    {
        int seed = 1;
        for (const QString& t : exchangeSheetTables()) {
            if (empty.contains(t) || t == kKeptTable)
                continue;
            for (const char* who : {"Ann", "Bob"})
                ASSERT_TRUE(appendRow(db(), t, sampleRow(def(t), QString::fromLatin1(who), seed++)));
        }
        // A lay-off: Bob's third special-number row.
        if (!empty.contains("Tema"))
            ASSERT_TRUE(appendRow(db(), "Tema", sampleRow(def("Tema"), "Bob", 98)));
        // The journal rows must show in the posting list: give each a kind.
        ASSERT_TRUE(exec(db(), "UPDATE XiaZu SET bolTm = 1"));
    }

    // Postings of every kind from the keypad (Ann's, from seed), three from
    // the amount menu (Bob's 平特连肖, 多肖 and 特码) and a lay-off of a number,
    // a 平特肖 zodiac and a 平特连肖 chain, every kind box ticked.
    void postEveryKind(std::uint32_t seed)
    {
        ASSERT_TRUE(ledger.startUp(nullptr));
        ledger.loadCustomer("Ann");
        st.SxName = buildSxNames(2024);
        for (bool* box : {&st.bolChkPtx, &st.bolChkPtlx, &st.bolChkDuoXiao, &st.bolKcHuishui})
            *box = true;
        MixedBets bets(seed);
        const QDateTime start(QDate(2026, 3, 1), QTime(10, 0));
        for (int k = 0; k < kBetKinds; ++k) {
            bets.prepare(st, BetKind(k));
            ASSERT_TRUE(Addict(ledger, start.addSecs(k))) << prompter.lastMessage().toStdString();
            st.sel = Selection{};
        }
        ledger.loadCustomer("Bob");
        for (const BetKind kind : {BetKind::Ptlx, BetKind::DuoXiao, BetKind::Tema}) {
            bets.prepare(st, kind);
            ASSERT_TRUE(mnuXiazhuClick(ledger, 10, start.addSecs(60 + int(kind))));
            st.sel = Selection{};
        }
        st.exp.ChaoXian[7] = -100;
        st.exp.MaiJinE[7] = -70;
        st.exp.MaiPtx[3] = 40;
        st.exp.MaiPtlx[2][12] = -30;
        ASSERT_TRUE(Paoshou(ledger));
    }

    // The posting list as the window shows it now.
    const PostingListModel& shownList()
    {
        EXPECT_TRUE(list_.refill(db(), postingListQuery(st)));
        return list_;
    }

    QString path(const QString& file) const { return QDir(store.folder()).filePath(file); }

    std::vector<Sheet> exportAs(const QString& name)
    {
        prompter.answers = {name};
        const PostingListModel& list = shownList();
        EXPECT_TRUE(mnuExpClick(ledger, list, open));
        const auto book = readWorkbook(path(name + ".xlsx"));
        EXPECT_TRUE(book.has_value());
        return book.value_or(std::vector<Sheet>{});
    }

    // Appends the book as the import does, written to a file and read back.
    AppendResult appendBook(const std::vector<Sheet>& book)
    {
        const QString file = path("book.xlsx");
        EXPECT_TRUE(writeBook(file, book));
        return appendExchangeWorkbook(db(), st, file, ledger.mirror(), nullptr);
    }

    std::vector<QString> messages() const
    {
        std::vector<QString> out;
        for (const auto& b : prompter.shown)
            if (b.kind == QLatin1String("message"))
                out.push_back(b.text);
        return out;
    }

    // Imports the workbook at file, which is refused: nothing is appended and
    // the operator is told why in one message, "导入错误". That message.
    QString refusal(const QString& file)
    {
        prompter.shown.clear();
        const auto before = counts();
        EXPECT_FALSE(importExchangeWorkbook(ledger, file));
        EXPECT_EQ(counts(), before);
        EXPECT_EQ(messages().size(), 1u);
        if (messages().empty())
            return QString();
        EXPECT_EQ(prompter.shown.back().title, "导入错误");
        EXPECT_FALSE(messages()[0].contains(QStringLiteral("。。"))) << messages()[0].toStdString();
        return messages()[0];
    }

    // Imports the workbook at file: appended when reason is "", else refused with
    // a message holding reason and nothing appended.
    void expectImport(const QString& file, const char* reason)
    {
        if (*reason != '\0') {
            const QString why = refusal(file);
            EXPECT_TRUE(why.contains(QString::fromUtf8(reason))) << why.toStdString();
            return;
        }
        prompter.shown.clear();
        EXPECT_TRUE(importExchangeWorkbook(ledger, file)) << (messages().empty() ? "" : messages()[0].toStdString());
    }

    std::map<QString, qint64> counts()
    {
        std::map<QString, qint64> out;
        for (const QString& t : exchangeSheetTables())
            out[t] = rowCount(db(), t);
        return out;
    }

    Opener open;
    std::vector<QString> opened;
    PostingListModel list_;
};

// A workbook of its table sheets, each with its header only, and a list sheet
// between the eleventh and the twelfth.
inline std::vector<Sheet> emptyBook()
{
    std::vector<Sheet> book(kExchangeTables + 1);
    for (int k = 0; k < kExchangeTables; ++k)
        book[sheetAt(k)] = {exchangeHeader(exchangeSheetTables()[k])};
    return book;
}

// Table sheet k (from 0): its header, then the rows.
inline Sheet tableSheet(int k, const Sheet& rows)
{
    Sheet sheet{exchangeHeader(exchangeSheetTables()[k])};
    sheet.insert(sheet.end(), rows.begin(), rows.end());
    return sheet;
}

// The fewest cells a posting stores in a row of table sheet k (from 0): the
// running number, Name and Time given, Type and DuoXiao 0, odds 100 and rebates
// 10 (none for a 多肖 row's five-number zodiac), no stake.
inline SheetRow postedRow(int k, const QVariant& idx, const QVariant& name, const QString& time)
{
    const SheetRow header = exchangeHeader(exchangeSheetTables()[k]);
    SheetRow row(header.size());
    row[0] = idx;
    row[1] = name;
    row[2] = time;
    for (std::size_t c = 3; c < header.size(); ++c) {
        const QString column = header[c].toString();
        if (column == QLatin1String("Peilv"))
            row[c] = 100.0;
        else if (column == QLatin1String("Huishui"))
            row[c] = 10.0;
        else if (column == QLatin1String("Type") || column == QLatin1String("DuoXiao"))
            row[c] = 0.0;
    }
    return row;
}

// The sheets' names as the export gives them: each table's sheet its table's
// name, the list sheet none of its own.
inline QStringList exportedSheetNames()
{
    QStringList names(kExchangeTables + 1);
    for (int k = 0; k < kExchangeTables; ++k)
        names[int(sheetAt(k))] = exchangeSheetTables()[k];
    return names;
}

// The book as a file, its table sheets named as the export names them.
inline bool writeBook(const QString& path, const std::vector<Sheet>& book)
{
    return writeWorkbook(path, book, exportedSheetNames());
}

} // namespace ost::test
