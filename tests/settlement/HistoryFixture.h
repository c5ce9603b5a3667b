#pragma once
// The settled periods the history's tests (tests/settlement and its window
// tests in tests/settlement/ui) start from: 张三 in periods 2006017 and 2006018
// and the total of 2006017. Each test's fixture adds the rows of its own after
// these.

#include "settlement/SettlementFixture.h"

namespace ost::test {

struct HistoryFixture : SettlementFixture {
    void SetUp() override
    {
        SettlementFixture::SetUp();
        addHistory(2006017, "张三", 10.5, 400, 1, -391);
        addHistory(2006017, "总计", 11, 400, 1, -390);
        addHistory(2006018, "张三", 20, 0, 2, 18);
    }
};

} // namespace ost::test
