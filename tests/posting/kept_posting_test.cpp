// The text kept of each posting reads back as the very posting, and a text
// that is no posting is refused whole.

#include "MixedBets.h"

#include <gtest/gtest.h>

#include "ledger/AppState.h"
#include "model/Numbers.h"
#include "posting/KeptPostings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace ost;
using namespace ost::test;

namespace {

// Random postings of the mix, of every kind and setting, read back from their
// text as the very posting; so are the lay-offs of either limit.
TEST(KeptPostingText, ReadsBackAsTheVeryPosting)
{
    AppState st;
    st.SxName = buildSxNames(2024);
    for (std::uint32_t seed = 1; seed <= 500; ++seed) {
        MixedBets bets(seed);
        st.sel = Selection{};
        for (int k = 0, kinds = 1 + bets.below(3); k < kinds; ++k)
            bets.prepareNext(st);
        st.entry.divisors = countedDivisors(st.sel, st.entry.bolMeixiang);
        st.bolIgn49 = bets.below(2);
        st.bolSxRHm = bets.below(2);
        st.bolSzty = bets.below(2);
        st.Year = std::int16_t(2000 + bets.below(40));
        const Posting p = postingOf(st, bets.below(2) ? EntryPath::Keypad : EntryPath::AmountMenu);
        const auto back = postingFromText(postingText(p));
        ASSERT_TRUE(back) << seed << " " << postingText(p).toStdString();
        EXPECT_EQ(*back, p) << seed << " " << postingText(p).toStdString();
    }
    Posting layOff;
    layOff.how.path = EntryPath::LayOff;
    layOff.limit = LayOffLimit::PerNumber;
    layOff.layOff = {{LayOffSale::Kind::Number, 49, 0, -2'000'000'000'000, false},
                     {LayOffSale::Kind::Chain, 12, 4, -7, true}};
    EXPECT_EQ(postingFromText(postingText(layOff)), layOff);
}

// A text that is no posting this program makes is refused whole: a field
// missing, unknown, of another type or out of its bounds, or not JSON at all.
TEST(KeptPostingText, ATextThatIsNoPostingIsRefused)
{
    Posting p;
    p.amount = 100;
    p.items.bolSltNum[5] = true;
    p.items.nSltNum = 1;
    const QJsonObject good = QJsonDocument::fromJson(postingText(p).toUtf8()).object();
    ASSERT_TRUE(postingFromText(postingText(p)));
    const auto with = [&](const char* key, const QJsonValue& v) {
        QJsonObject o = good;
        if (v.isUndefined())
            o.remove(QLatin1String(key));
        else
            o.insert(QLatin1String(key), v);
        return QString::fromUtf8(QJsonDocument(o).toJson());
    };
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"not JSON", "码5 100"},
        {"an array", "[1,2]"},
        {"another version", with("v", 2)},
        {"no amount", with("amount", QJsonValue::Undefined)},
        {"an amount past 32 bits", with("amount", 2147483648.0)},
        {"a fraction of an amount", with("amount", 10.5)},
        {"an amount as text", with("amount", "100")},
        {"an unknown path", with("path", "sheet")},
        {"an unknown field", with("extra", 1)},
        {"a number of 50", with("numbers", QJsonArray{5, 50})},
        {"a number twice", with("numbers", QJsonArray{5, 5})},
        {"a precision of 3", with("decimals", 3)},
        {"eight divisors", with("divisors", QJsonArray{1, 1, 1, 1, 1, 1, 1, 1})},
        {"a divisor of 13", with("divisors", QJsonArray{1, 1, 1, 1, 1, 1, 1, 1, 13})},
        {"a switch as a number", with("ign49", 1)},
        {"a pick of 7 zodiacs", with("duoXiao", QJsonArray{QJsonObject{{"size", 7}, {"zodiacs", QJsonArray{}}, {"note", ""}}})},
        {"a chain of 2 with 3 places",
         with("chains", QJsonArray{QJsonObject{{"size", 2}, {"zodiacs", QJsonArray{1, 2, 3}}, {"note", ""}}})},
        {"a lay-off without lines", with("path", "layoff")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(postingFromText(c.text), std::nullopt) << c.what;
}

} // namespace
