/*
 * Sets the customer, then writes `count` keypad postings through one PostingWriter inside one
 * transaction and commits them together. Each posting starts from an empty selection, and the kind
 * of selection cycles with i % 4. A failed commit throws.
 */
#include "SecondOfPostings.h"

#include "PostingWriter.h"
#include "entry/Keypad.h"
#include "ledger/AppState.h"
#include "store/Db.h"

#include <stdexcept>

namespace ost::test {

void writeSecondOfPostings(QSqlDatabase& db, AppState& st, const QString& name, const QString& time, int count,
                           int amount)
{
    st.CusName = name;
    Transaction tx(db);
    PostingWriter writer(db);
    for (int i = 0; i < count; ++i) {
        // "每码" is unticked only for the fourth posting of each four, the two-number case.
        st.entry.chkMeima = i % 4 != 3;
        st.entry.chkSanlie = false;
        st.entry.bolMeixiang = false;
        takeEntryBoxes(st);
        Selection& s = st.sel;
        s = Selection{};
        switch (i % 4) {
        // i % 7 moves the single number: i = 0, 4, 8 choose indices 1, 5, 2.
        case 0: s.bolSltNum[std::size_t(1 + i % 7)] = true; break;
        case 1: s.bolSltSx[4] = true; break;
        case 2: s.bolSltBs[1] = true; break;
        default: s.bolSltNum[5] = s.bolSltNum[6] = true; break;
        }
        // Counts the chosen numbers: 1 in case 0, 2 in the last case, 0 otherwise.
        for (const bool chosen : s.bolSltNum)
            s.nSltNum = std::int16_t(s.nSltNum + (chosen ? 1 : 0));
        setDivisors(st);
        st.entry.Jine = i % 4 == 2 ? 70 : amount;
        writer.write(st, time);
    }
    if (!tx.commit())
        throw std::runtime_error("the postings of the second were not stored");
}

} // namespace ost::test
