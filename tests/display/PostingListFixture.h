#pragma once
// A ledger whose kind boxes are all ticked, with a journal of rows of every
// kind and customer to write into it, and the list of postings refreshed over
// it and checked against a full refill. Shared by the tests of the posting list.

#include "LedgerFixture.h"

#include "display/PostingList.h"

#include <QSignalSpy>
#include <vector>

namespace ost::test {

// A journal row the fixture seeds: its running number, customer, kind flag,
// item text and amount.
struct SeedRow {
    int idx;
    const char* name;
    const char* kindFlag;
    const char* bet;
    const char* money;
};

class PostingList : public ::testing::Test, public LedgerFixture {
public:
    PostingList() { prompter.okWhenUnscripted = true; } // a question past the script is answered OK
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        for (bool* box : kindBoxes())
            *box = true;
    }
    std::vector<bool*> kindBoxes()
    {
        return {&st.bolChkTm, &st.bolChkSx, &st.bolChkBs, &st.bolChkBsds, &st.bolChkBsDx,
                &st.bolChkDxDs, &st.bolChkDx, &st.bolChkDs, &st.bolChkHeds,
                &st.bolChkPtx, &st.bolChkPtlx, &st.bolChkDuoXiao};
    }
    void journal(const std::vector<SeedRow>& rows)
    {
        for (const auto& r : rows)
            ASSERT_TRUE(appendRow(db(), "XiaZu",
                                      {{"idx", r.idx}, {"Name", QString::fromUtf8(r.name)},
                                       {"Time", QStringLiteral("2024-05-01 09:%1:00").arg(r.idx, 2, 10, QChar('0'))},
                                       {"Bet", QString::fromUtf8(r.bet)}, {"Money", r.money},
                                       {"Meima", "是"}, {"Sanlie", "否"}, {"hefen", "每码"},
                                       {QString::fromLatin1(r.kindFlag), 1}}));
    }
    // The item texts the list shows, in order.
    QStringList listed(const ListQuery& q)
    {
        PostingListModel model;
        EXPECT_TRUE(model.refill(db(), q));
        QStringList bets;
        for (int r = 0; r < model.rowCount(); ++r)
            bets << model.text(r, 3);
        return bets;
    }
};

inline const std::vector<SeedRow> kJournal = {
    {3, "Ann", "bolTm", "07", "100"},
    {1, "Bob", "bolSx", "鼠", "50"},
    {2, "Ann", "bolSx", "平特肖鼠", "20"}, // 平特肖, 平特连肖 and 多肖 rows carry the 生肖 flag
    {4, "Ann", "bolBs", "红", "30"},
    {5, "Ann", "bolBsds", "红单", "30"},
    {6, "Bob", "bolBsdx", "红大", "30"},
    {7, "Ann", "bolDxds", "大单", "30"},
    {8, "Ann", "bolDx", "大", "30"},
    {9, "Ann", "bolDs", "单", "30"},
    {10, "ann", "bolHeDs", "和单", "30"},
};

// Every cell of a model, row by row.
inline QStringList cellsOf(const PostingListModel& m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        for (int c = 0; c < kPostingListColumns; ++c)
            out << m.text(r, c);
    return out;
}

class PostingListRefresh : public PostingList {
protected:
    PostingListModel model;
    QSignalSpy resets{&model, &QAbstractItemModel::modelReset};
    QSignalSpy inserts{&model, &QAbstractItemModel::rowsInserted};

    // Refreshes the model with the query and checks it against a full refill;
    // returns whether the refresh read the whole list again.
    bool refreshMatchesRefill(const ListQuery& q)
    {
        const qsizetype before = resets.size();
        EXPECT_TRUE(model.refresh(db(), q));
        PostingListModel full;
        EXPECT_TRUE(full.refill(db(), q));
        EXPECT_EQ(cellsOf(model), cellsOf(full));
        return resets.size() > before;
    }
};

} // namespace ost::test
