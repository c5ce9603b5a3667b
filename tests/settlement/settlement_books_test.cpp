// Whole books of every kind settled end to end: several customers (one name in
// two letter cases, names outside the register, rows without a name), every
// stake table, odd cells (text, zero, sold bets, halves, 49) and several
// switch settings. The rows written and the figures handed back are compared
// with those recorded for the same books.

#include "settlement/SettlementFixture.h"

#include <cstdint>

using namespace ost;
using ost::test::SettlementFixture;

namespace {

// A small generator whose sequence is the same on every machine.
struct Dice {
    std::uint64_t s;
    std::uint64_t next()
    {
        s += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = s;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int upTo(int n) { return int(next() % std::uint64_t(n)); } // 0..n-1
    bool oneIn(int n) { return upTo(n) == 0; }
    template <typename T, std::size_t N>
    const T& pick(const T (&list)[N])
    {
        return list[upTo(int(N))];
    }
};

// One book: its seed, the switches that differ from the fixture's (every kind
// ticked, rebates deducted, both switches on) and its draw.
struct Book {
    std::uint64_t seed;
    bool ign49, sxRHm, kcHuishui, chkSx, chkBs, chkDs;
    DrawEntry draw;
    std::vector<QString> rows; // Duijiang, one text per row
    QString outside;           // the names outside the register and their stakes
    QString figures;           // breaches and the last customer's figures
};

QString number(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("null");
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 17);
    return v.toString();
}

QString rowText(const StoredRow& r)
{
    QStringList parts;
    for (const QVariant& v : r)
        parts << number(v);
    return parts.join(u'|');
}

QString figuresText(const SettlementResult& r)
{
    QStringList parts;
    for (int n = 1; n <= 49; ++n)
        if (r.ChaoXian[std::size_t(n)] != 0)
            parts << QStringLiteral("c%1=%2").arg(n).arg(r.ChaoXian[std::size_t(n)]);
    const SettlementWork& w = r.last;
    std::int64_t peiFu = 0, prize = 0;
    for (int n = 1; n <= 49; ++n) {
        peiFu += w.PeiFuNum[std::size_t(n)] * n;
        prize += w.JiangjinNum[std::size_t(n)] * n;
    }
    parts << QStringLiteral("p=%1 j=%2 x=%3 h=%4 x49=%5 h49=%6")
                 .arg(peiFu)
                 .arg(prize)
                 .arg(QString::number(w.XiazhuSum, 'g', 17))
                 .arg(w.HuishuiSum)
                 .arg(QString::number(w.Xiazhu49, 'g', 17))
                 .arg(w.Huishui49);
    return parts.join(u' ');
}

using SettledBooks = SettlementFixture;

// Writes a book of every kind: about 40 postings' rows of random shape.
void seedBook(SettlementFixture& fx, Dice& d)
{
    const QVariant amounts[] = {1, 10, 0.5, 2.5, -10, 0, 100, 1234.5, 3, 7, QStringLiteral("12"),
                                QStringLiteral("x"), 20, 50, 0.25};
    const QVariant names[] = {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("abc"),
                              QStringLiteral("ABC"), QStringLiteral("王五"), QStringLiteral(""),
                              QVariant(QMetaType::fromType<QString>()), QStringLiteral("张三"),
                              QStringLiteral("李四")};
    const QVariant peilvs[] = {4000, 280, 1100, 200, 350, 900, QVariant(QMetaType::fromType<QString>()),
                               QStringLiteral("abc"), 4100};
    const QVariant rebates[] = {10, 0, 5, 3, 12, QVariant(QMetaType::fromType<QString>())};
    const auto common = [&] {
        return Row{{"Name", d.pick(names)}, {"Time", "2026-01-01 10:00:00"}, {"Peilv", d.pick(peilvs)},
                       {"Huishui", d.pick(rebates)}};
    };
    const struct {
        const char* table;
        const char* prefix;
        int columns;
    } items[] = {{"Bose", "Bs", 3},  {"BoseDs", "Bs", 6},       {"BoseDx", "Bs", 6},     {"Daxiao", "Dx", 2},
                 {"DxDs", "Dxds", 4}, {"Danshuang", "Ds", 2}, {"Hedanshuang", "Heds", 2}};
    for (int posting = 0; posting < 40; ++posting) {
        Row row = common();
        QString table;
        switch (d.upTo(6)) {
        case 0: { // the special-number table, every Type and one out of range
            table = QStringLiteral("Tema");
            const QVariant types[] = {0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, QStringLiteral("2")};
            row.push_back({"Type", d.pick(types)});
            for (int k = d.upTo(8) + 1; k > 0; --k)
                row.push_back({QStringLiteral("num%1").arg(d.oneIn(4) ? 49 : d.upTo(49) + 1), d.pick(amounts)});
            break;
        }
        case 1: { // colour and range items, sometimes not item bets
            const auto& item = d.pick(items);
            table = QString::fromLatin1(item.table);
            row.push_back({"Meima", int(d.oneIn(6))});
            row.push_back({"Sanlie", int(d.oneIn(6))});
            for (int c = 1; c <= item.columns; ++c)
                if (d.oneIn(2))
                    row.push_back({QStringLiteral("%1%2").arg(QString::fromLatin1(item.prefix)).arg(c),
                                   d.pick(amounts)});
            break;
        }
        case 2: // plain zodiacs and 多肖
        case 3: {
            table = QStringLiteral("Shengxiao");
            const QVariant duoXiao[] = {0, 0, 4, 5, 6, QVariant(QMetaType::fromType<QString>())};
            row.push_back({"DuoXiao", d.pick(duoXiao)});
            for (int z = 1; z <= 12; ++z)
                if (d.oneIn(3))
                    row.push_back({QStringLiteral("Sx%1").arg(z), d.pick(amounts)});
            break;
        }
        case 4: { // 平特肖
            table = QStringLiteral("PtShengxiao");
            for (int k = d.upTo(3) + 1; k > 0; --k)
                row.push_back({QStringLiteral("Sx%1").arg(d.upTo(12) + 1), d.pick(amounts)});
            break;
        }
        default: { // 平特连肖 chains of 2 to 4, positions of any size
            table = QStringLiteral("PtlShengxiao");
            const int size = d.upTo(3) + 2;
            row.push_back({"DuoXiao", size});
            row.push_back({QStringLiteral("Sx%1").arg(size), d.pick(amounts)});
            const QVariant positions[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 25,
                                          QVariant(QMetaType::fromType<QString>())};
            for (int j = 1; j <= size; ++j)
                row.push_back({QStringLiteral("S%1").arg(j), d.pick(positions)});
            break;
        }
        }
        // A posting writes the same rows for many numbers: now and then twice.
        const int copies = d.oneIn(5) ? 2 : 1;
        for (int c = 0; c < copies; ++c)
            ASSERT_TRUE(appendRow(fx.db(), table, row)) << table.toStdString();
    }
}

// The drawn numbers: the special number, then the six ordinary ones.
std::array<QString, 7> hm(const QString& special, std::array<QString, 6> ordinary)
{
    return std::array<QString, 7>{special,      ordinary[0], ordinary[1], ordinary[2],
                                  ordinary[3], ordinary[4], ordinary[5]};
}

// Five books of seeded postings, each settled under its switches and draw.
const Book kBooks[] = {
    {11, true, false, true, true, true, true, {hm("7", {"5", "12", "23", "34", "41", "48"}), "2006018"},
     {"2006018|5 12 23 34 41 48+7|张三|245|5544|22|5566|-5320",
      "2006018|5 12 23 34 41 48+7|李四|1816.5|13800|93|13893|-12076",
      "2006018|5 12 23 34 41 48+7|abc|77|-15|3|-12|88",
      "2006018|5 12 23 34 41 48+7|总计|2139|19329|118|19447|-17308"},
     "=295 王五=76",
     "c7=-11988 c19=-11988 c31=-11988 c43=-11988 p=88821 j=9160 x=77 h=3 x49=6 h49=0"},
    {12, true, true, true, true, true, true, {hm("49", {"1", "13", "25", "37", "2", "14"}), "2006019"},
     {"2006019|1 13 25 37 2 14+49|张三|1236|0|123|123|0",
      "2006019|1 13 25 37 2 14+49|李四|2834|200|230|430|1226",
      "2006019|1 13 25 37 2 14+49|abc|-9|0|0|0|0",
      "2006019|1 13 25 37 2 14+49|总计|4061|200|353|553|1226"},
     "=1758.25 王五=1354",
     "p=-30604 j=20020 x=-9 h=0 x49=-9 h49=0"},
    // Three zodiac positions drawn, two of them by more than one number.
    {13, false, false, false, true, true, true, {hm("49", {"37", "12", "24", "36", "9", "21"}), "2006020"},
     {"2006020|37 12 24 36 9 21+49|张三|370.75|806|25|831|-435",
      "2006020|37 12 24 36 9 21+49|李四|2641|534|259|793|2107",
      "2006020|37 12 24 36 9 21+49|abc|43.75|20|6|26|24",
      "2006020|37 12 24 36 9 21+49|总计|3056|1360|290|1650|1696"},
     "=2754 王五=171",
     "c1=-370 c2=-442 c3=-152 c4=-352 c5=-262 c6=-11552 c7=-11372 c8=-452 c9=-172 "
     "c10=-172 c11=-352 c12=-262 c13=-550 c14=-172 c15=-352 c16=-262 c17=-922 "
     "c18=-11372 c19=-11552 c20=-352 c21=-262 c22=-442 c23=-172 c24=-442 c28=-42 "
     "c29=-48929 c30=-10972 c31=-11062 c33=-42 c35=-3549 c37=-60 c39=-42 c40=-42 "
     "c41=-48929 c42=-11062 c43=-10972 c44=-42 c46=-42 c47=-3549 p=-2331018 j=2377568 "
     "x=43.75 h=6 x49=0 h49=0"},
    {14, false, true, true, false, false, false, {hm("1", {"13", "26", "38", "6", "18", "30"}), "2006021"},
     {"2006021|13 26 38 6 18 30+1|张三|1305|10|126|136|1292",
      "2006021|13 26 38 6 18 30+1|李四|1682.75|0|25|25|1658",
      "2006021|13 26 38 6 18 30+1|abc|1335|4519|2|4521|-3185",
      "2006021|13 26 38 6 18 30+1|总计|4323|4529|153|4682|-235"},
     "王五=22 =318",
     "p=910020 j=108022 x=1335 h=2 x49=0 h49=0"},
    {15, true, false, false, true, true, true, {hm("25", {"2", "3", "4", "5", "6", "7"}), "2006022"},
     {"2006022|2 3 4 5 6 7+25|张三|313|311|29|340|2",
      "2006022|2 3 4 5 6 7+25|李四|2532.5|3|101|104|2530",
      "2006022|2 3 4 5 6 7+25|abc|2471|-25|62|37|2496",
      "2006022|2 3 4 5 6 7+25|总计|5317|289|192|481|5028"},
     "=4011 王五=2507",
     "c1=-178 c8=-9774 c10=-1011 c13=-178 c20=-9774 c22=-1011 c25=-98 c32=-9774 "
     "c34=-1031 c37=-98 c44=-9774 c45=-7 c46=-1031 c49=-187 p=1655318 j=27374 x=2471 "
     "h=62 x49=1247 h49=0"},
};

TEST_F(SettledBooks, SettleToTheRecordedRowsAndFigures)
{
    f.setSetting("Tumvec", "李四", "SxPeilv", "1100");
    f.setSetting("Tumvec", "李四", "SxHuishui", "4");
    f.setSetting("Tumvec", "李四", "SxPeilv5", "900");
    f.setSetting("Tumvec", "abc", "SxHuishui5", "3");
    for (const Book& b : kBooks) {
        SCOPED_TRACE(b.seed);
        for (const QString& t : stakeTableNames() + QStringList{"Custom", "Duijiang", "Lishi"})
            ASSERT_TRUE(exec(db(), QStringLiteral("DELETE FROM %1").arg(t)));
        for (const char* name : {"张三", "李四", "abc"})
            addCustomer(QString::fromUtf8(name));
        {
            Transaction tx(db());
            Dice d{b.seed};
            seedBook(*this, d);
            ASSERT_TRUE(tx.commit());
        }
        AppState& st = f.state;
        st.bolIgn49 = b.ign49;
        st.bolSxRHm = b.sxRHm;
        st.bolKcHuishui = b.kcHuishui;
        st.bolChkSx = b.chkSx;
        st.bolChkBs = b.chkBs;
        st.bolChkDs = b.chkDs;
        st.XianE = b.seed % 2 ? 100 : 50000; // a small limit is breached

        const DrawCheck check = checkDraw(b.draw);
        ASSERT_TRUE(check.accepted);
        const auto outside = stakesOutsideRegister(db(), f.settings, st, *check.accepted);
        ASSERT_TRUE(outside);
        QStringList outsideParts;
        for (const OutsideStake& o : *outside)
            outsideParts << QStringLiteral("%1=%2").arg(o.name, QString::number(o.staked, 'g', 17));

        SettlementResult r;
        ASSERT_TRUE(JisuanCusJinE(db(), f.settings, st, *check.accepted, r)) << r.error.toStdString();
        std::vector<QString> rows, history;
        for (const StoredRow& row : tableRows("Duijiang"))
            rows.push_back(rowText(row));
        for (const StoredRow& row : tableRows("Lishi"))
            history.push_back(rowText(row));
        EXPECT_EQ(history, rows);
        ASSERT_EQ(r.rows.size(), rows.size());

        EXPECT_EQ(rows, b.rows);
        EXPECT_EQ(outsideParts.join(u' '), b.outside);
        EXPECT_EQ(figuresText(r), b.figures);

        // Inside an open transaction every table is read on the program's own
        // connection: the same rows.
        Transaction open(db());
        SettlementResult again;
        ASSERT_TRUE(JisuanCusJinE(db(), f.settings, st, *check.accepted, again));
        std::vector<QString> againRows;
        for (const StoredRow& row : tableRows("Duijiang"))
            againRows.push_back(rowText(row));
        EXPECT_EQ(againRows, b.rows);
        EXPECT_EQ(figuresText(again), b.figures);
    }
}

} // namespace

// Special-number rows whose Type is stored as a fraction still count under the
// Type it reads as, in stored order, wherever the table is read.
TEST_F(SettledBooks, FractionalTypesSettleAsTheTypeTheyReadAs)
{
    addCustomer("张三");
    temaRow("张三", 0, 4000, 10, {{7, 10.1}});
    temaRow("张三", 0.4, 4000, 10, {{7, 20.2}});
    temaRow("张三", 5, 4000, 10, {{7, 0.3}});
    temaRow("张三", 2.6, 4000, 10, {{7, 5.7}});
    temaRow("张三", 0, 4000, 10, {{7, 0.7}});
    const DrawCheck check = checkDraw(draw("7"));
    ASSERT_TRUE(check.accepted);
    SettlementResult r;
    ASSERT_TRUE(JisuanCusJinE(db(), f.settings, f.state, *check.accepted, r));
    const std::vector<QString> rows = texts("Duijiang");
    // Stakes 10.1 + 20.2 + 0.7 at Type 0, 0.3 at Type 5 and 5.7 at Type 3, all
    // winning on 7 at 40 times; rebate 10 %.
    EXPECT_EQ(rows[0], "2006018|5 12 23 34 41 48+7|张三|37|1480|4|1484|-1447");
    EXPECT_EQ(r.last.Tm[0].xiazhu[7], 10.1 + 20.2 + 0.7);

    Transaction open(db()); // every table read on the program's own connection
    SettlementResult again;
    ASSERT_TRUE(JisuanCusJinE(db(), f.settings, f.state, *check.accepted, again));
    EXPECT_EQ(texts("Duijiang"), rows);
    for (std::size_t t = 0; t < r.last.Tm.size(); ++t)
        EXPECT_EQ(again.last.Tm[t].xiazhu, r.last.Tm[t].xiazhu) << "Type " << t;
}
