#pragma once
// What the steps of one computation run share: the state, the stake rows of the
// view and the arithmetic of the work area. Internal to the computation.

#include "exposure/StakeMirror.h"
#include "model/Amount.h"
#include "model/Kinds.h"
#include "model/Rounding.h"
#include "exposure/ComputationState.h"
#include "model/Items.h"

#include <QSqlDatabase>
#include <QString>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace ost {

class SettingsStore;


// A Long of the work area is held in 64 bits, so a large book keeps its true
// figures; a sum beyond even that is not stored (addRoundedOrKeep and
// addWholeOrKeep), and a Single takes old value + addend formed in double
// precision (addRoundedToSingle): model/Rounding.h. A row's prize and rebate
// are the settlement's arithmetic too (addPrize, addRebate: model/Kinds.h).

class Run {
public:
    // Takes up the view's tally where the last run left it; or from the count
    // before the last rows counted when rows were removed or changed in place
    // only beyond it; or starts it again when the rows were otherwise changed
    // or reloaded, or what the passes read beside them is another.
    Run(ComputationState& st, const StakeMirror& mirror, SettingsStore& settings, QSqlDatabase& db,
        bool customView);

    ComputationState& st;
    Exposure& e;
    const StakeMirror& mirror;
    SettingsStore& settings;
    QSqlDatabase& db;
    const bool customView;
    PassTally& tally;
    ExposureSums& sums; // the tally's: what the passes add to
    // Where the passes stop counting, per table (the whole table: kUntouched).
    StakeMirror::Positions end;
    // After rows were touched in place: where the rows before those touched
    // end, counted first so that the next such change to the same rows takes
    // up from there.
    std::optional<StakeMirror::Positions> firstLeg;
    // After one edit taken up from an earlier count: only the sums the rows it
    // touched fed are behind, up to the rows there were after it; the
    // special-number kinds among them are counted again alone (the other
    // tables' sums are behind only where their rows were).
    std::optional<StakeMirror::OneEdit> edited;
    // Whether the sums of these bits are behind: every sum, or after an edit
    // those the rows it touched fed.
    bool behind(StakeMirror::SumsMask sums) const { return !edited || (edited->fed.sums & sums) != 0; }
    // The numbers of a special-number kind whose own sums are behind.
    std::uint64_t temaNumbers(int k) const
    {
        return edited ? edited->fed.numbers[std::size_t(k)] : ~std::uint64_t(0);
    }

    // Calls visit(RowView) for each row of the view's source not counted yet, in
    // stored order.
    template <typename F>
    void rows(StakeTable t, F&& visit) const
    {
        mirror.forEachRow(
            t,
            [&](const StakeMirror::RowView& r) {
                if (inView(r))
                    visit(r);
            },
            tally.rows[std::size_t(t)], end[std::size_t(t)]);
    }
    // Calls visit(RowView, TemaHead) for each special-number row of the
    // view's source not counted yet whose kind is counted: every kind, or
    // after an edit the kinds whose sums are behind.
    template <typename F>
    void temaRows(F&& visit) const
    {
        const StakeMirror::SumsMask kinds = StakeMirror::kTemaKinds & (edited ? edited->fed.sums : ~0u);
        mirror.forEachTemaRow(
            kinds,
            [&](const StakeMirror::RowView& r, const StakeMirror::TemaHead& h) {
                if (inView(r))
                    visit(r, h);
            },
            tally.rows[std::size_t(StakeTable::Tema)], end[std::size_t(StakeTable::Tema)]);
    }
    // The same over every customer's rows, in both views.
    template <typename F>
    void everyCustomersRows(StakeTable t, F&& visit) const
    {
        mirror.forEachRow(t, visit, tally.rows[std::size_t(t)], end[std::size_t(t)]);
    }

    // The zodiac odds of a row's customer, read once per tally and customer.
    const ZodiacOdds& zodiacOdds(std::int32_t nameId);

private:
    // What the view's tally assumes has not changed since it was counted;
    // when a run finds otherwise it counts every row again:
    // - the mirror's rows it counted: no load, and no row removed or changed
    //   in place among them (its generation: rowsOnlyAppended), or only
    //   beyond one of its counts kept, which it goes back to: for every sum
    //   after several edits (takeUpBeforeTouched); after one edit right after
    //   every row was counted, only for the sums the rows touched fed, each
    //   row feeding only the sums of its kind and numbers (takeUpEdited),
    //   counted again up to the rows there were after the edit;
    // - each count kept: counted over the rows as the tally's generation holds
    //   them, none of them removed or changed since (keptBefore drops the
    //   later ones);
    // - SXRHM and Ign49, the customer of the customer's view, and the zodiac
    //   odds of each customer whose rows it priced (readsTheSame).
    // Each is changed alone in pass_tally_test's ARunEqualsCountingEveryRowAgain,
    // RowsTouchedInPlaceBeyondTheCountBeforeTakeUpFromIt and
    // AnEditAnywhereTakesUpFromACountKeptBeforeIt, and through the
    // operator's commands in the command sequences' test.
    bool readsTheSame(quint64 odds) const;
    bool rowsOnlyAppended() const;
    bool takeUpEdited();
    bool takeUpBeforeTouched();
    // The latest count kept that counted none of the rows from these
    // positions on; the counts kept after it are dropped. Null when none.
    const PassCount* keptBefore(const StakeMirror::Positions& touched);
    std::vector<bool> selected_; // by name id: rows of the current customer
    bool inView(const StakeMirror::RowView& r) const
    {
        return !customView || (r.nameId() >= 0 && selected_[std::size_t(r.nameId())]);
    }
};

// The plain-zodiac prize of n while zodiacs are priced at their own odds (the box
// 生肖 ticked, SXRHM off), with its sign: sold zodiacs lower the payout; 0 otherwise.
std::int64_t sxAdj(const Run& run, int n);

// The steps of a run, in their order. The passes count the rows not counted yet
// into the tally; countRows runs them all; tickedSums gives the work area the
// tally's sums of the ticked kinds.
void countRows(Run& run);
// Takes into `to` the sums of `from` that the given rows fed (the mask and the
// numbers of StakeMirror::FedSums: a special-number kind's figures of those
// numbers, a table's kind whole), with what the tally keeps beside them (the
// 平特肖 rebate, the chains).
void takeSums(PassCount& to, const PassCount& from, const StakeMirror::FedSums& fed);
void temaPass(Run& run);
void colourPass(Run& run, ItemKind kind);
void ptxPass(Run& run);
void ptlxPass(Run& run);
void zodiacPasses(Run& run);
void rangePass(Run& run, ItemKind kind);
void tickedSums(Run& run);
void ptxLayOff(Run& run);
void ptlxLayOff(Run& run);
void totals(Run& run);
void numberResults(Run& run);
void resultTable(Run& run);
void numberLayOff(Run& run);
void figures(Run& run);
void resultFigures(Run& run);

// The sums of one kind, each kept apart from every other kind's: taken from
// one count into another (an earlier count's, after the rows that fed them
// were edited), or from no sums at all (clear…: what a kind whose box is not
// ticked leaves in the work area).
// (takeTemaKind: the kind's totals, and its figures of the numbers given as bits 1..49.)
void takeTemaKind(ExposureSums& to, const ExposureSums& from, int type, std::uint64_t numbers = ~std::uint64_t(0));
void takeItemKind(ExposureSums& to, const ExposureSums& from, ItemKind kind);
void takeZodiac(ExposureSums& to, const ExposureSums& from);
void takeDuoXiao(ExposureSums& to, const ExposureSums& from);
void takePtx(ExposureSums& to, const ExposureSums& from);
void takePtlx(ExposureSums& to, const ExposureSums& from);
inline const ExposureSums kNoSums{};
inline void clearTemaKind(ExposureSums& e, int type) { takeTemaKind(e, kNoSums, type); }
inline void clearItemKind(ExposureSums& e, ItemKind kind) { takeItemKind(e, kNoSums, kind); }
inline void clearZodiac(ExposureSums& e) { takeZodiac(e, kNoSums); }
inline void clearDuoXiao(ExposureSums& e) { takeDuoXiao(e, kNoSums); }
inline void clearPtx(ExposureSums& e) { takePtx(e, kNoSums); }
inline void clearPtlx(ExposureSums& e) { takePtlx(e, kNoSums); }

} // namespace ost
