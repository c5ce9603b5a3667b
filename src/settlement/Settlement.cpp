#include "settlement/Settlement.h"

#include "model/Amount.h"
#include "model/Names.h"
#include "model/Rounding.h"
#include "settlement/NameWorks.h"
#include "settlement/SettlementFold.h"
#include "settlement/SettlementPasses.h"
#include "ledger/AppState.h"
#include "ledger/LedgerContext.h"
#include "ledger/Prompter.h"
#include "store/Db.h"
#include "store/FailureWords.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace ost {

namespace {
const QString kInputError = QStringLiteral("输入错误");
const QString kBadPeriod = QStringLiteral("请输入正确的期号(例如2006018)");
} // namespace

namespace {
// A drawn number: a whole number from 1 to 49 ("07" is 7).
bool isDrawnNumber(double v) { return v >= 1 && v <= 49 && v == std::floor(v); }

// The label of ordinary-number box i (1..6) as the draw entry window shows it.
QString ordinaryBox(int i) { return QStringLiteral("平%1码：").arg(i); }

// The name of drawn-number box i (0 the special number, 1..6 the others).
QString boxName(int i) { return i == 0 ? QStringLiteral("特码号") : QStringLiteral("平%1码").arg(i); }

// No draw repeats a number, and a repeated one would settle every 平特肖,
// 平特连肖 and 多肖 bet wrongly: "" when the seven numbers are all different,
// else the message naming each number typed twice or more with its boxes, in
// box order ("开奖号码不能重复：特码号、平4码都是12。").
QString repeatedNumbers(const std::array<int, 7>& numbers)
{
    QStringList repeats;
    for (int i = 0; i < 7; ++i) {
        const auto first = std::find(numbers.begin(), numbers.end(), numbers[std::size_t(i)]);
        if (first != numbers.begin() + i)
            continue; // named with the box that holds it first
        QStringList boxes;
        for (int j = i; j < 7; ++j)
            if (numbers[std::size_t(j)] == numbers[std::size_t(i)])
                boxes << boxName(j);
        if (boxes.size() > 1)
            repeats << QStringLiteral("%1都是%2").arg(boxes.join(QStringLiteral("、"))).arg(numbers[std::size_t(i)]);
    }
    if (repeats.isEmpty())
        return QString();
    return QStringLiteral("开奖号码不能重复：%1。").arg(repeats.join(QStringLiteral("；")));
}
} // namespace

DrawCheck checkDraw(const DrawEntry& entry)
{
    DrawCheck check;
    // A draw without its special number is not settled, without a word.
    if (!isNumericText(entry.KaijiangHm[0])) {
        if (!entry.KaijiangHm[0].isEmpty())
            check.message = QStringLiteral("请输入数字");
        return check;
    }
    const double special = *typedNumber(entry.KaijiangHm[0]);
    if (!isDrawnNumber(special)) {
        check.message = QStringLiteral("请输入正确的开奖号码(1~49)");
        return check;
    }
    // Every ordinary number counts in the 平特 settlements: one that cannot be
    // drawn would settle them wrongly, so the box at fault is named.
    std::array<int, 7> numbers{int(special)};
    for (int i = 1; i <= 6; ++i) {
        const auto v = typedNumber(entry.KaijiangHm[std::size_t(i)]);
        if (!v) {
            check.message = ordinaryBox(i) + QStringLiteral("请输入数字");
            return check;
        }
        if (!isDrawnNumber(*v)) {
            check.message = ordinaryBox(i) + QStringLiteral("请输入正确的开奖号码(1~49)");
            return check;
        }
        numbers[std::size_t(i)] = int(*v);
    }
    check.message = repeatedNumbers(numbers);
    if (!check.message.isEmpty())
        return check;
    const auto period = typedNumber(entry.strQihao);
    if (!period) {
        check.message = QStringLiteral("请输入数字期号(例如2006018)");
        return check;
    }
    if (*period < 1) {
        check.message = kBadPeriod;
        return check;
    }
    // A period beyond 32 bits cannot be stored: refused like any other bad period.
    const auto qihao = toInt32(*period);
    if (!qihao) {
        check.message = kBadPeriod;
        return check;
    }
    check.accepted.emplace(AcceptedDraw{entry, int(special), *qihao});
    return check;
}

QString drawBoxMessage(const QString& text)
{
    const auto value = typedNumber(text);
    if (!value)
        return QStringLiteral("请输入数字");
    const double v = *value;
    if (!(v > 0 && v < 50))
        return QStringLiteral("开奖号码的范围应该从1~49");
    return QString();
}

QString kaijiangText(const DrawEntry& entry)
{
    // The numbers as typed ("07" stays "07"), a full-width digit stored as the
    // ASCII one it reads as, so the result list and the history read alike.
    QStringList ordinary;
    for (int i = 1; i <= 6; ++i)
        ordinary << halfWidth(entry.KaijiangHm[std::size_t(i)]);
    return ordinary.join(u' ') + u'+' + halfWidth(entry.KaijiangHm[0]);
}

QString settleFailedText(const QString& detail)
{
    return withReason(QStringLiteral("本期结算未能完成，兑奖列表和历史盈亏纪录均未改变。"), detail);
}

namespace {

Row rowValues(const ResultRow& r)
{
    return {{QStringLiteral("Qihao"), r.Qihao},
            {QStringLiteral("Kaijiang"), r.Kaijiang},
            {QStringLiteral("Name"), r.Name},
            {QStringLiteral("Xiazhu"), r.Xiazhu},
            {QStringLiteral("Jiangjin"), qint64(r.Jiangjin)},
            {QStringLiteral("Huishui"), qint64(r.Huishui)},
            {QStringLiteral("Yingfu"), qint64(r.Yingfu)},
            {QStringLiteral("Shuying"), qint64(r.Shuying)}};
}

// The whole-number sum of entries of the work area.
std::int64_t wholeSum(std::initializer_list<std::int64_t> entries)
{
    std::int64_t sum = 0;
    for (const std::int64_t e : entries)
        addRoundedOrClamp(sum, double(e));
    return sum;
}

// A customer's settled figures: his work area folded, the breaches marked in chaoXian.
SettlementWork folded(const SettlementWork& unfolded, const AppState& st, std::array<std::int64_t, 50>& chaoXian)
{
    SettlementWork w = unfolded;
    foldResults(w, st, chaoXian);
    return w;
}

// The register's names, in stored order; nullopt when it could not be read.
std::optional<QStringList> registerNames(QSqlDatabase& db)
{
    QStringList customers;
    if (!forEachRow(db, kRegisterTable, [&](const QSqlRecord& r) {
            customers << r.value(QStringLiteral("Name")).toString();
            return true;
        }))
        return std::nullopt;
    return customers;
}

// The run over works already read: the result list and the history written in
// one transaction.
bool settleWorks(QSqlDatabase& db, const NameWorks& works, const AppState& st, const AcceptedDraw& draw,
                 SettlementResult& result);

// The names outside the register among works already read, with their stakes;
// nullopt when a table could not be read.
std::optional<std::vector<OutsideStake>> outsideOf(QSqlDatabase& db, const NameWorks& works,
                                                   const QStringList& customers, const AppState& st);

} // namespace

bool JisuanCusJinE(QSqlDatabase& db, SettingsStore& settings, const AppState& st,
                   const AcceptedDraw& draw, SettlementResult& result)
{
    const PassContext ctx(st, settings, draw.entry.KaijiangHm);
    const auto works = readNameWorks(db, ctx);
    if (!works) {
        result = SettlementResult{};
        result.error = QStringLiteral("无法读取下注记录。");
        return false;
    }
    return settleWorks(db, *works, st, draw, result);
}

namespace {

// A customer's row of the result list, from his folded figures.
ResultRow customerRow(const QString& name, const SettlementWork& w, const AppState& st, const AcceptedDraw& draw,
                      const QString& kaijiang)
{
    const int s = draw.special;
    const std::int64_t ptlxPrize = wholeSum({w.JiangjinPtlx[2], w.JiangjinPtlx[3], w.JiangjinPtlx[4]});
    const std::int64_t prize = wholeSum({w.JiangjinNum[s], st.bolSxRHm ? 0 : w.JiangjinNumSx[s],
                                         w.JiangjinNumPtx[s], ptlxPrize});
    ResultRow row;
    row.Qihao = draw.JiesuanQihao;
    row.Kaijiang = kaijiang;
    row.Name = name;
    row.Xiazhu = w.XiazhuSum;
    row.Jiangjin = prize;
    row.Huishui = w.HuishuiSum;
    row.Yingfu = wholeSum({w.HuishuiSum, prize});
    row.Shuying = wholeSum({w.PeiFuNum[s], w.XiazhuPtlxSum, -ptlxPrize});
    return row;
}

// The run's totals over the customers' rows, each a running whole.
struct RunSums {
    std::int64_t stake = 0, prize = 0, rebate = 0, result = 0;

    void add(const ResultRow& row, const SettlementWork& w)
    {
        addRoundedOrClamp(stake, w.XiazhuSum);
        addRoundedOrClamp(prize, double(row.Jiangjin));
        addRoundedOrClamp(rebate, double(w.HuishuiSum));
        addRoundedOrClamp(result, double(row.Shuying));
    }

    ResultRow totalRow(const AcceptedDraw& draw, const QString& kaijiang) const
    {
        ResultRow total;
        total.Qihao = draw.JiesuanQihao;
        total.Kaijiang = kaijiang;
        total.Name = kTotalName;
        total.Xiazhu = double(stake);
        total.Jiangjin = prize;
        total.Huishui = rebate;
        total.Yingfu = wholeSum({rebate, prize});
        total.Shuying = result;
        return total;
    }
};

// Writes a row into the result list and the history, and keeps it in the
// run's rows; err says what failed.
bool appendResult(QSqlDatabase& db, const ResultRow& row, SettlementResult& result, QString& err)
{
    const std::pair<QString, QString> lists[] = {{QStringLiteral("Duijiang"), QStringLiteral("兑奖列表")},
                                                 {QStringLiteral("Lishi"), QStringLiteral("历史盈亏纪录")}};
    for (const auto& [table, list] : lists) {
        if (!appendRow(db, table, rowValues(row), &err)) {
            err = QStringLiteral("无法写入%1：%2").arg(list, err);
            return false;
        }
    }
    result.rows.push_back(row);
    return true;
}

bool settleWorks(QSqlDatabase& db, const NameWorks& works, const AppState& st, const AcceptedDraw& draw,
                 SettlementResult& result)
{
    result = SettlementResult{};
    const auto fail = [&](const QString& what) {
        result.rows.clear();
        result.error = what;
        return false;
    };

    Transaction tx(db);
    if (!tx.ok())
        return fail(QStringLiteral("数据库无法开始写入：") + tx.error());
    QString err;
    if (!exec(db, QStringLiteral("DELETE FROM Duijiang"), {}, &err))
        return fail(QStringLiteral("无法清空兑奖列表：") + err);
    const auto customers = registerNames(db);
    if (!customers)
        return fail(QStringLiteral("无法读取客户表。"));

    const QString kaijiang = kaijiangText(draw.entry);
    RunSums sums;
    for (const QString& name : *customers) {
        SettlementWork& w = result.last;
        w = folded(works.of(name), st, result.ChaoXian);
        const ResultRow row = customerRow(name, w, st, draw, kaijiang);
        if (!appendResult(db, row, result, err))
            return fail(err);
        sums.add(row, w);
    }
    if (!appendResult(db, sums.totalRow(draw, kaijiang), result, err))
        return fail(err);

    if (!tx.commit())
        return fail(QStringLiteral("数据库无法保存结算结果：") + tx.error());
    return true;
}

// The names outside the register as the tables first hold them, every row
// counted, in table order; letter case A-Z aside, each once.
std::optional<QStringList> outsideNamesInTableOrder(QSqlDatabase& db)
{
    QStringList names;
    for (const QString& table : settledTables()) {
        auto q = select(db, QStringLiteral("SELECT DISTINCT Name FROM %1 WHERE Name IS NULL OR Name = '' "
                                               "OR Name NOT IN (SELECT Name FROM Custom WHERE Name IS NOT NULL)")
                                    .arg(table));
        if (!q)
            return std::nullopt;
        while (q->next()) {
            const QString name = q->value(0).toString();
            if (std::none_of(names.begin(), names.end(), [&](const QString& n) { return sameCustomer(n, name); }))
                names << name;
        }
    }
    return names;
}

std::optional<std::vector<OutsideStake>> outsideOf(QSqlDatabase& db, const NameWorks& works,
                                                   const QStringList& customers, const AppState& st)
{
    QSet<QString> inRegister;
    for (const QString& name : customers)
        if (!name.isNull())
            inRegister.insert(nameKey(name));
    // The stakes of the rows of each name outside it (rows without a name are
    // one entry, whatever the register holds).
    QHash<QString, double> staked;
    std::array<std::int64_t, 50> chaoXian{};
    for (std::size_t i = 0; i < works.works.size(); ++i) {
        const bool blank = int(i) == works.blank;
        const QString& name = works.names[i];
        if (!blank && (name.isEmpty() || inRegister.contains(nameKey(name))))
            continue;
        const SettlementWork w = folded(works.works[i], st, chaoXian);
        if (w.XiazhuSum != 0)
            staked.insert(blank ? QString() : nameKey(name), w.XiazhuSum);
    }
    std::vector<OutsideStake> out;
    if (staked.isEmpty())
        return out;
    // Listed in the order the tables first hold the names, as the tables spell them.
    const auto order = outsideNamesInTableOrder(db);
    if (!order)
        return std::nullopt;
    for (const QString& name : *order)
        if (const auto it = staked.constFind(name.isEmpty() ? QString() : nameKey(name)); it != staked.constEnd())
            out.push_back({name, *it});
    return out;
}

} // namespace

std::optional<std::vector<OutsideStake>> stakesOutsideRegister(QSqlDatabase& db, SettingsStore& settings,
                                                               const AppState& st, const AcceptedDraw& draw)
{
    const PassContext ctx(st, settings, draw.entry.KaijiangHm);
    const auto works = readNameWorks(db, ctx);
    const auto customers = registerNames(db);
    if (!works || !customers)
        return std::nullopt;
    return outsideOf(db, *works, *customers, st);
}

QString outsideStakesText(const std::vector<OutsideStake>& stakes, const QString& pattern)
{
    QString text = QStringLiteral("以下客户不在客户列表中，本期结算不包括他们的下注：\n");
    double total = 0;
    for (const OutsideStake& s : stakes) {
        text += QStringLiteral("\n%1：下注 %2")
                    .arg(s.name.isEmpty() ? QStringLiteral("（无客户名）") : s.name, formatAmount(s.staked, pattern));
        total += s.staked;
    }
    text += QStringLiteral("\n\n合计下注 %1。\n\n按“确定”结算其余客户，按“取消”不结算。").arg(formatAmount(total, pattern));
    return text;
}

SettleOutcome settlePeriod(LedgerContext& ledger, const std::optional<DrawEntry>& confirmed,
                           SettlementResult* out)
{
    if (!confirmed)
        return SettleOutcome::NotConfirmed;
    const DrawCheck check = checkDraw(*confirmed);
    if (!check.accepted) {
        if (!check.message.isEmpty())
            ledger.prompter().message(check.message, kInputError, MsgIcon::None);
        return SettleOutcome::Refused;
    }
    // Stakes that no customer of the register owns would count in the figures
    // but be settled for nobody: nothing is settled without the operator's word.
    // The stake rows are read once, for the question and the run.
    const AppState& st = ledger.state();
    QSqlDatabase& db = ledger.store().main();
    const PassContext ctx(st, ledger.settings(), check.accepted->entry.KaijiangHm);
    const auto works = readNameWorks(db, ctx);
    const auto customers = registerNames(db);
    SettlementResult local;
    SettlementResult& result = out ? *out : local;
    if (works && customers) {
        const auto outside = outsideOf(db, *works, *customers, st);
        if (outside && !outside->empty()
            && !ledger.prompter().confirm(outsideStakesText(*outside, st.JqFormat), kOutsideTitle, MsgIcon::Warning))
            return SettleOutcome::Cancelled;
    }
    const bool settled = works ? settleWorks(db, *works, st, *check.accepted, result)
                               : JisuanCusJinE(db, ledger.settings(), st, *check.accepted, result);
    if (!settled) {
        ledger.prompter().message(settleFailedText(result.error), kSettleFailedTitle,
                                  MsgIcon::Critical);
        return SettleOutcome::Failed;
    }
    return SettleOutcome::Settled;
}

} // namespace ost
