#pragma once
// A ledger with one current customer for the tests of the posting routine as
// the keypad drives it (here) and beside the amount menu (tests/quickpost), and
// the helpers they share: a wipe of the journal and the stake tables, numbers
// chosen on the board and one column of a table read back as text.

#include "LedgerFixture.h"

#include "posting/Addict.h"
#include "store/Schema.h"

#include <QSqlRecord>
#include <initializer_list>

namespace ost::test {

inline const QDateTime kNoon(QDate(2026, 12, 14), QTime(9, 15, 38));

class AddictTest : public ::testing::Test, public LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        startWith(QStringLiteral("张三"));
    }

    // Empties the journal and the stake tables and starts a new selection.
    void wipe()
    {
        for (const QString& t : stakeTableNames())
            ASSERT_TRUE(exec(store.main(), QStringLiteral("DELETE FROM ") + t));
        ASSERT_TRUE(exec(store.main(), "DELETE FROM XiaZu"));
        st.sel = Selection{};
        st.sel.strXuanzhe.clear();
    }

    void chooseNumbers(std::initializer_list<int> numbers)
    {
        for (int n : numbers) {
            st.sel.bolSltNum[n] = true;
            ++st.sel.nSltNum;
        }
    }

    QStringList column(const QString& table, const char* col)
    {
        QStringList out;
        for (const auto& r : rows(table))
            out << (r.value(QLatin1String(col)).isNull() ? QStringLiteral("<null>")
                                                         : r.value(QLatin1String(col)).toString());
        return out;
    }
};

} // namespace ost::test
