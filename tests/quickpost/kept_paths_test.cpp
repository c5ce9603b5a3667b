// Each entry path keeps the posting it made with its rows, in the same
// transaction: the keypad's with its counted divisors and precision, the
// amount menu's with its amount, the lay-off's with its lines.

#include "LedgerFixture.h"

#include "entry/Keypad.h"
#include "posting/Addict.h"
#include "posting/KeptPostings.h"
#include "posting/Paoshou.h"
#include "quickpost/QuickPost.h"
#include "store/Schema.h"

using namespace ost;
using namespace ost::test;

namespace {

class KeptPathsTest : public ::testing::Test, public LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        prompter.okWhenUnscripted = true;
        registerCustomers({"Ann"});
    }
};

const QDateTime kWhen(QDate(2024, 5, 1), QTime(9, 30, 0));

// Each path keeps the posting it made: the keypad's with its counted divisors
// and the precision, the amount menu's with its amount, the lay-off's lines.
TEST_F(KeptPathsTest, EachPathKeepsThePostingItMade)
{
    st.TzJq = 1;
    st.JqFormat = QStringLiteral("0.0");
    st.entry.bolMeixiang = true;
    st.bolMeima = false;
    st.sel.bolSltBs[1] = st.sel.bolSltBs[3] = true;
    st.sel.bolSltNum[7] = true;
    st.sel.nSltNum = 1;
    setDivisors(st);
    st.entry.Jine = 90;
    ASSERT_TRUE(Addict(ledger, kWhen));

    st.sel.bolSltSx[4] = true;
    ASSERT_TRUE(mnuXiazhuClick(ledger, 5, kWhen)); // 10

    st.exp.ChaoXian[5] = -1;
    st.exp.MaiJinE[5] = -300;
    st.exp.MaiPtx[2] = 40;
    ASSERT_TRUE(Paoshou(ledger, kWhen));

    const auto kept = keptPostingsAt(db(), QStringLiteral("2024-05-01 09:30:00")).value();
    ASSERT_EQ(kept.size(), 3u);
    for (const KeptPosting& k : kept)
        EXPECT_EQ(k.name, "Ann");

    const Posting& keypad = kept[0].posting;
    EXPECT_EQ(keypad.how.path, EntryPath::Keypad);
    EXPECT_EQ(keypad.amount, 90);
    EXPECT_EQ(keypad.how.decimals, 1);
    EXPECT_FALSE(keypad.how.meima);
    EXPECT_TRUE(keypad.how.meixiang);
    EXPECT_EQ(keypad.how.divisors.nBs, 2);
    EXPECT_TRUE(keypad.items.bolSltBs[1] && keypad.items.bolSltBs[3] && keypad.items.bolSltNum[7]);

    const Posting& menu = kept[1].posting;
    EXPECT_EQ(menu.how.path, EntryPath::AmountMenu);
    EXPECT_EQ(menu.amount, 10);
    EXPECT_TRUE(menu.items.bolSltSx[4]);

    const Posting& layOff = kept[2].posting;
    EXPECT_EQ(layOff.how.path, EntryPath::LayOff);
    EXPECT_EQ(layOff.limit, LayOffLimit::Loss);
    ASSERT_EQ(layOff.layOff.size(), 2u);
    EXPECT_EQ(layOff.layOff[0], (LayOffSale{LayOffSale::Kind::Number, 5, 0, -300, true}));
    EXPECT_EQ(layOff.layOff[1], (LayOffSale{LayOffSale::Kind::Ptx, 2, 0, -40, true}));
}

// A posting the store refuses keeps nothing either; one that what is kept
// cannot take is not stored.
TEST_F(KeptPathsTest, ThePostingAndWhatIsKeptOfItAreOneCommit)
{
    ASSERT_TRUE(exec(db(), "CREATE TRIGGER refuse_kept BEFORE INSERT ON KeptPostings BEGIN "
                           "SELECT RAISE(ABORT, 'refused'); END"));
    st.sel.bolSltNum[7] = true;
    st.sel.nSltNum = 1;
    st.entry.Jine = 100;
    EXPECT_FALSE(Addict(ledger, kWhen));
    for (const QString& t : postingTableNames() + QStringList{kKeptTable})
        EXPECT_EQ(rowCount(db(), t), 0) << t.toStdString();
    EXPECT_TRUE(st.sel.bolSltNum[7]); // kept for a retry
}

} // namespace
