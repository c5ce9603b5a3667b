#pragma once
// Settling a period: the checks of the confirmed draw and period, and the run
// JisuanCusJinE that settles every customer into the result list (Duijiang) and
// the history (Lishi).

#include "settlement/SettlementWork.h"

#include <QSqlDatabase>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace ost {

struct AppState;
class LedgerContext;
class SettingsStore;

// What the draw entry window hands back when it is confirmed: the seven number
// boxes (0 the special number, 1..6 the ordinary numbers) and the period box,
// exactly as typed.
struct DrawEntry {
    std::array<QString, 7> KaijiangHm; // the drawn numbers: 0 the special number, 1..6 the others
    QString strQihao;                  // the period, e.g. "2006018"
};

struct DrawCheck;

// A draw and period that passed the checks: only checkDraw makes one, and none
// changes after it, so no road reaches the settlement run with a draw it has
// not checked.
struct AcceptedDraw {
    const DrawEntry entry;
    const int special;                // the special number, 1..49
    const std::int32_t JiesuanQihao;  // the period

private:
    AcceptedDraw(const DrawEntry& e, int s, std::int32_t qihao) : entry(e), special(s), JiesuanQihao(qihao) {}
    friend DrawCheck checkDraw(const DrawEntry& entry);
};

// The checks of a confirmed draw, in their order: the special number, then the
// six ordinary numbers, each a whole number from 1 to 49 (a message about an
// ordinary number names its box, "平6码："), then that no two of the seven are
// the same number (the message names the boxes that repeat one), then the
// period. Every road to the settlement passes here. Either accepted is set, or
// message holds what to show (title "输入错误"); neither means end silently
// (no special number).
struct DrawCheck {
    std::optional<AcceptedDraw> accepted;
    QString message;
};
DrawCheck checkDraw(const DrawEntry& entry);

// The check of a drawn-number box when it loses the focus: "" when the text is
// a number from 1 to 49, else the message to show (title "输入错误").
QString drawBoxMessage(const QString& text);

// The draw as written in the result rows: "n1 n2 n3 n4 n5 n6+s", each as typed.
QString kaijiangText(const DrawEntry& entry);

// One row of Duijiang / Lishi.
struct ResultRow {
    std::int32_t Qihao = 0;     // the period settled
    QString Kaijiang;           // the draw, as kaijiangText writes it
    QString Name;               // the customer, or kTotalName on the total row
    double Xiazhu = 0;          // what he staked on the kinds that count
    std::int64_t Jiangjin = 0;  // his prize on the drawn number (the odds include the stake)
    std::int64_t Huishui = 0;   // his rebate
    std::int64_t Yingfu = 0;    // what the banker owes him: prize and rebate
    std::int64_t Shuying = 0;   // the banker's result on him, positive when the banker wins
};

inline const QString kTotalName = QStringLiteral("总计");

// What a run leaves: the rows written (customers in register order, then the
// total row), the last customer's figures and the breach marks per number.
struct SettlementResult {
    std::vector<ResultRow> rows;
    SettlementWork last;
    std::array<std::int64_t, 50> ChaoXian{}; // per number, the loss over the limit (negative) the run found
    QString error; // set when the run failed and nothing was stored
};

// The settlement run. Reads the stake rows, each table once, and writes the result
// list and the history in one transaction: on any failure nothing is stored and
// false is returned with result.error set. Shows nothing.
bool JisuanCusJinE(QSqlDatabase& db, SettingsStore& settings, const AppState& st,
                   const AcceptedDraw& draw, SettlementResult& result);

// A name outside the register (the empty name for rows without one) that holds
// stake rows, with the stake that settling his rows would count.
struct OutsideStake {
    QString name;
    double staked = 0;
};

// The names outside the register whose stake rows count a stake, in table
// order; nullopt when a table could not be read. The tests read them with it;
// settlePeriod reads the rows once for its question and its run.
std::optional<std::vector<OutsideStake>> stakesOutsideRegister(QSqlDatabase& db, SettingsStore& settings,
                                                               const AppState& st, const AcceptedDraw& draw);

// The question put before a run that would leave such stakes unsettled: their
// names and stakes, the total, and OK to settle the rest or Cancel to settle
// nothing (amounts in the given pattern).
inline const QString kOutsideTitle = QStringLiteral("本期结算");
QString outsideStakesText(const std::vector<OutsideStake>& stakes, const QString& pattern);

// How the settlement command ended: Cancelled when the operator declined to
// settle with stakes outside the register left out.
enum class SettleOutcome { NotConfirmed, Refused, Cancelled, Failed, Settled };

// The settlement command after the draw entry window has closed: confirmed is
// empty when the window was closed without confirming (the command then ends
// silently). Shows the check messages and a failed run's message through the
// ledger's prompter. Before the run, stakes under names outside the register are
// shown and the operator settles the rest or cancels.
SettleOutcome settlePeriod(LedgerContext& ledger, const std::optional<DrawEntry>& confirmed,
                           SettlementResult* result = nullptr);

// The message that a failed run shows.
inline const QString kSettleFailedTitle = QStringLiteral("结算失败");
QString settleFailedText(const QString& detail);

} // namespace ost
