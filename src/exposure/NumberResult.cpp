// The banker's result for every possible special number, the breaches of the
// loss limit, the result statistics, and the result table with its ranking.

#include "exposure/Computation.h"
#include "exposure/Run.h"
#include "model/Kinds.h"
#include "store/Db.h"
#include "store/Sqlite.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace ost {

// The plain-zodiac prize of n when zodiacs are priced at their own odds. It keeps
// its sign: a sold zodiac lowers the banker's payout.
std::int64_t sxAdj(const Run& run, int n)
{
    if (!run.st.bolChkSx || run.st.bolSxRHm)
        return 0;
    return run.e.JiangjinNumSx[n];
}

void numberResults(Run& run)
{
    const ComputationState& st = run.st;
    Exposure& e = run.e;
    e.ChaoXianSum = 0;
    e.MaxYingli = 0;
    e.MinYingli = 0;
    e.YingliCount = 0;
    e.SumYingli = 0;

    // Special-number rows and item prizes by box, in the order the prizes are
    // added (model/Kinds.h). At 49 while 49 is void the rows' prizes are added
    // all the same: the returned stakes come off the result below.
    std::array<std::pair<bool, int>, kNumberRowPrizes.size()> tmKinds;
    for (std::size_t i = 0; i < tmKinds.size(); ++i)
        tmKinds[i] = {st.ticked(kNumberRowPrizes[i].box), kNumberRowPrizes[i].type};
    std::array<std::pair<bool, const std::array<std::int64_t, 50>*>, kItemPrizes.size()> itemPrizes;
    for (std::size_t i = 0; i < itemPrizes.size(); ++i)
        itemPrizes[i] = {st.ticked(kItemPrizes[i].box), &itemPrizesOf(e, kItemPrizes[i].items)};

    for (int n = 1; n <= 49; ++n) {
        for (const auto& [on, type] : tmKinds) {
            if (!on)
                continue;
            e.XiazhuNum[n] += e.TmXiazhu[type][n];
            addWholeOrKeep(e.JiangjinNum[n], e.TmJiangjin[type][n]);
        }
        // Item bets pay nothing at 49 while 49 is void.
        if (n != 49 || !st.bolIgn49)
            for (const auto& [on, prizes] : itemPrizes)
                if (on)
                    addWholeOrKeep(e.JiangjinNum[n], (*prizes)[n]);

        const double adj = double(sxAdj(run, n));
        const double rebate = st.bolKcHuishui ? double(e.HuishuiSum) : 0.0;
        // U: the result before rounding, without the stakes returned at 49.
        const double u = e.XiazhuSum - rebate - double(e.JiangjinNum[n]) - adj;
        double r = u;
        if (n == 49 && st.bolIgn49) {
            r = e.XiazhuSum - rebate - e.Xiazhu49;
            if (st.bolKcHuishui)
                r += double(e.Huishui49);
            r = r - double(e.JiangjinNum[n]) - adj;
        }
        if (const auto v = toInt64(r))
            e.PeiFuNum[n] = *v;

        const std::int64_t result = e.PeiFuNum[n];
        if (result > 0)
            ++e.YingliCount;
        if (result > e.MaxYingli) {
            e.MaxYingli = result;
            e.MaxYingliNum = std::int16_t(n);
        }
        if (result < e.MinYingli) {
            e.MinYingli = result;
            e.MinYingliNum = std::int16_t(n);
        }
        addWholeOrKeep(e.SumYingli, result);

        const double b = u + double(st.XianE);
        e.inBreach[n] = b < 0;
        if (b < 0) {
            if (const auto v = toInt64(b)) {
                e.ChaoXian[n] = *v;
                addWholeOrKeep(e.ChaoXianSum, *v);
            }
            e.kaiTone[n] = KaiTone::Breach;
        } else {
            e.ChaoXian[n] = 0;
            e.kaiTone[n] = u < 0 ? KaiTone::Loss : KaiTone::Win;
        }
    }
}

// Stores the results in the result table, one transaction for the 49 rows, and
// reads the numbers back ordered by result, the worst first.
void resultTable(Run& run)
{
    if (auto ranking = storeResults(run.db, run.e.PeiFuNum, RankOrder::WorstFirst))
        run.e.ranking = std::move(*ranking);
}

namespace {

// Writes each number's result into its rows (those whose NUM equals it), one
// transaction for the 49 rows. A row that already holds its result is left
// alone, so that a run whose results did not change writes nothing; a row that
// cannot be written keeps its value. The rows of the numbers are found in one
// read of the table and written by rowid, the table having no index on NUM.
void writeResults(QSqlDatabase& db, const std::array<std::int64_t, 50>& PeiFuNum)
{
    Transaction tx(db);
    sqlite3* const handle = sqliteHandle(db);
    std::vector<std::pair<qint64, int>> rows; // rowid, number
    // A NUM equals a number when it is a whole number between 1 and 49, as
    // the column compares it (a text or bytes never does).
    Statement read(handle, QStringLiteral("SELECT rowid, CAST(NUM AS INTEGER) FROM PeiFu "
                                          "WHERE NUM BETWEEN 1 AND 49 AND NUM = CAST(NUM AS INTEGER)"));
    while (read.next())
        rows.emplace_back(read.integer(0), int(read.integer(1)));
    Statement update(handle, QStringLiteral("UPDATE PeiFu SET intPeiFu = ?1 WHERE rowid = ?2 AND intPeiFu IS NOT ?1"));
    if (update.ok())
        for (const auto& [rowid, n] : rows)
            if (n >= 1 && n <= 49)
                update.rerun({qint64(PeiFuNum[std::size_t(n)]), rowid});
    tx.commit();
}

// The numbers and results as the table holds them, in that order by result,
// equal results by number.
std::optional<std::vector<RankRow>> readRanking(QSqlDatabase& db, RankOrder order)
{
    Statement q(sqliteHandle(db),
                order == RankOrder::BestFirst
                    ? QStringLiteral("SELECT NUM, intPeiFu FROM PeiFu ORDER BY intPeiFu DESC, NUM")
                    : QStringLiteral("SELECT NUM, intPeiFu FROM PeiFu ORDER BY intPeiFu, NUM"));
    if (!q.ok())
        return std::nullopt;
    std::vector<RankRow> ranking;
    while (q.next()) {
        RankRow row;
        bool ok = false;
        if (const QVariant v = q.value(0); !v.isNull())
            if (const int num = v.toInt(&ok); ok)
                row.num = num;
        if (const QVariant v = q.value(1); !v.isNull())
            if (const auto whole = toInt64(v.toDouble(&ok)); ok && whole)
                row.result = *whole;
        ranking.push_back(row);
    }
    // A query that fails at its first row could not be run; one that fails
    // later lists the rows it gave.
    if (q.failed() && ranking.empty())
        return std::nullopt;
    return ranking;
}

} // namespace

std::optional<std::vector<RankRow>> storeResults(QSqlDatabase& db,
                                                 const std::array<std::int64_t, 50>& PeiFuNum,
                                                 RankOrder order)
{
    writeResults(db, PeiFuNum);
    return readRanking(db, order);
}

} // namespace ost
