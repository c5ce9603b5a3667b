/*
 * Turns a posting's selection into journal rows, in the fixed order of a rule list (kKeypadRules
 * for the keypad). JournalRows walks the rules and dispatches each block to its row writer; every
 * row passes through one JournalWriter, which holds the journal tail and gives each row its batch
 * number. Each row carries the same name, time string and money text, plus the Meima, Sanlie and
 * hefen texts that the rule's settings choose. The 平特肖 and 平特连肖 blocks append their stake row
 * straight after their journal row. journalItem reads a stored flag column and bet text back into
 * the block and index that wrote them.
 */
#include "posting/Journal.h"

#include "ledger/Selection.h"
#include "model/Amount.h"
#include "model/Numbers.h"
#include "posting/PostingDraft.h"
#include "posting/StakeBlocks.h"
#include "store/Schema.h"

#include <optional>

namespace ost {

namespace {

const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");
const QString kMeima = QStringLiteral("每码");
const QString kMeixiang = QStringLiteral("每项");

QString yesNoText(bool b) { return b ? kYes : kNo; }

// row() skips a null remark, so the remark column is written, empty, even when the selection holds
// no remark.
QString orEmpty(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// SharedWithoutMeima shares the batch only while "每码" is unticked, and SharedPerItem only under
// "每项"; New, and any sharing rule whose box says otherwise, opens the next batch.
RowBatch rowBatch(JournalBatch batch, const Staking& how)
{
    const auto sharedWhen = [](bool shared) { return shared ? RowBatch::Shared : RowBatch::Next; };
    switch (batch) {
    case JournalBatch::SharedWithoutMeima: return sharedWhen(!how.meima);
    case JournalBatch::SharedPerItem: return sharedWhen(how.meixiang);
    case JournalBatch::New: break;
    }
    return RowBatch::Next;
}

// The board kind, flag column and bet suffix of an item block.
struct ItemBlockRows {
    BoardItem item;
    const char* flagColumn;
    const char* suffix;
};

// Gives nullopt for the non-item blocks, and block() uses this to tell the item blocks from the
// rest.
std::optional<ItemBlockRows> itemBlockRows(JournalBlock b)
{
    switch (b) {
    case JournalBlock::Bs: return ItemBlockRows{BoardItem::Bs, "bolBs", "波"};
    case JournalBlock::Bsds: return ItemBlockRows{BoardItem::Bsds, "bolBsds", ""};
    case JournalBlock::BsDx: return ItemBlockRows{BoardItem::BsDx, "bolBsdx", ""};
    case JournalBlock::DxDs: return ItemBlockRows{BoardItem::DxDs, "bolDxds", ""};
    case JournalBlock::Dx: return ItemBlockRows{BoardItem::Dx, "bolDx", ""};
    case JournalBlock::Ds: return ItemBlockRows{BoardItem::Ds, "bolDs", ""};
    case JournalBlock::HeDs: return ItemBlockRows{BoardItem::HeDs, "bolHeDs", ""};
    default: return std::nullopt;
    }
}

// The keypad's order and rules: 特码 shares its batch while "每码" is unticked,
// the 平特 rows take a new one, every other row shares under "每项"; hefen
// follows the option.
constexpr JournalBatch kPerItem = JournalBatch::SharedPerItem;
constexpr JournalEntrySettings kOption = JournalEntrySettings::BoxesAndOption;
// The journal rows follow this order. The 平特 rules write their stake row from the callback, after
// each journal row, with the chosen zodiac index or the chain size.
const JournalBlockRule kKeypadRules[] = {
    {JournalBlock::Numbers, JournalBatch::SharedWithoutMeima, JournalEntrySettings::Boxes},
    {JournalBlock::Zodiacs, kPerItem, kOption},
    {JournalBlock::Bs, kPerItem, kOption},
    {JournalBlock::Bsds, kPerItem, kOption},
    {JournalBlock::Ptx, JournalBatch::New, JournalEntrySettings::PtFixed,
     [](PostingDraft& d, int) { ptxStakeRow(d); }},
    {JournalBlock::Ptlx, JournalBatch::New, JournalEntrySettings::PtFixed,
     [](PostingDraft& d, int size) { ptlStakeRow(d, size); }},
    {JournalBlock::BsDx, kPerItem, kOption},
    {JournalBlock::DxDs, kPerItem, kOption},
    {JournalBlock::DuoXiao, kPerItem, JournalEntrySettings::None},
    {JournalBlock::Dx, kPerItem, kOption},
    {JournalBlock::Ds, kPerItem, kOption},
    {JournalBlock::HeDs, kPerItem, kOption},
};

} // namespace

// A null text means row() leaves that column out, so None writes no Meima, Sanlie or hefen.
// PtFixed writes 否, 否 and 每项 whatever the boxes say.
JournalSettings journalSettings(JournalEntrySettings rule, const Staking& how)
{
    const QString meima = yesNoText(how.meima), sanlie = yesNoText(how.sanlie);
    switch (rule) {
    case JournalEntrySettings::Boxes: return {meima, sanlie, QString()};
    case JournalEntrySettings::BoxesAndOption: return {meima, sanlie, how.meixiang ? kMeixiang : kMeima};
    case JournalEntrySettings::BoxesAndMeima: return {meima, sanlie, kMeima};
    case JournalEntrySettings::MeimaAlways: return {kYes, sanlie, kMeima};
    case JournalEntrySettings::PtFixed: return {kNo, kNo, kMeixiang};
    case JournalEntrySettings::None: break;
    }
    return {};
}

QString numberBet(int n) { return QStringLiteral("码%1").arg(n); }
QString ptxBet(const QString& zodiacName) { return QStringLiteral("平特-") + zodiacName; }
QString ptlBet(int size) { return QStringLiteral("平特%1连肖").arg(size); }
QString duoXiaoBet(int size) { return QStringLiteral("%1肖").arg(size); }

JournalWriter::JournalWriter(PostingDraft& d, JournalTail tail) : d_(d), tail_(std::move(tail)) {}

void JournalWriter::row(const char* flagColumn, const QString& bet, const QString& money, RowBatch batch,
                        const JournalSettings& settings, const QString& beiZhu)
{
    // Sharing holds only while the tail carries this posting's time string. With tail idx 7 and
    // the same time, Shared gives 7 and Next gives 8. When the tail comes from an earlier time,
    // the first row takes 8 even if it is Shared.
    const qint64 idx = batch == RowBatch::Shared && tail_.time == d_.betTime ? tail_.idx : tail_.idx + 1;
    Row r{{QString::fromLatin1(flagColumn), true},
              {QStringLiteral("Name"), d_.name},
              {QStringLiteral("idx"), idx},
              {QStringLiteral("Time"), d_.betTime},
              {QStringLiteral("Money"), money}};
    if (!settings.meima.isNull())
        r.emplace_back(QStringLiteral("Meima"), settings.meima);
    if (!settings.sanlie.isNull())
        r.emplace_back(QStringLiteral("Sanlie"), settings.sanlie);
    r.emplace_back(QStringLiteral("Bet"), bet);
    if (!settings.hefen.isNull())
        r.emplace_back(QStringLiteral("hefen"), settings.hefen);
    if (!beiZhu.isNull())
        r.emplace_back(QStringLiteral("BeiZhu"), beiZhu);
    d_.append(kJournalTable, std::move(r), PostingDraft::RowKind::Journal);
    // Each later row compares against this row, so the rows that share a batch chain on the
    // posting's own first row.
    tail_ = {idx, d_.betTime};
}

JournalRows::JournalRows(PostingDraft& d, JournalTail tail, QString money)
    : d_(d), w_(d, std::move(tail)), money_(std::move(money))
{
}

void JournalRows::write(std::span<const JournalBlockRule> blocks)
{
    for (const JournalBlockRule& rule : blocks)
        block(rule);
}

void JournalRows::row(const JournalBlockRule& rule, const char* flagColumn, const QString& bet,
                      const QString& beiZhu)
{
    w_.row(flagColumn, bet, money_, rowBatch(rule.batch, d_.p.how), journalSettings(rule.settings, d_.p.how), beiZhu);
}

void JournalRows::stakeAfter(const JournalBlockRule& rule, int which)
{
    if (rule.stakeAfterRow)
        rule.stakeAfterRow(d_, which);
}

void JournalRows::block(const JournalBlockRule& rule)
{
    // Item blocks are matched through the lookup table before the switch, so the switch only
    // handles the other blocks.
    if (itemBlockRows(rule.block))
        return itemRows(rule);
    switch (rule.block) {
    case JournalBlock::Numbers: return numberRows(rule);
    case JournalBlock::Zodiacs: return zodiacRows(rule);
    case JournalBlock::Ptx: return ptxRow(rule);
    case JournalBlock::Ptlx: return ptlRows(rule);
    case JournalBlock::DuoXiao: return duoXiaoRows(rule);
    default: return;
    }
}

void JournalRows::itemRows(const JournalBlockRule& rule)
{
    const ItemBlockRows items = *itemBlockRows(rule.block);
    const QString suffix = QString::fromUtf8(items.suffix);
    const auto flags = itemFlags(d_.p.items, items.item);
    // The flags and names are indexed from 1, and index 0 is never read.
    for (int i = 1; i < int(flags.size()); ++i)
        if (flags[std::size_t(i)])
            row(rule, items.flagColumn, itemNames(items.item)[i] + suffix);
}

void JournalRows::numberRows(const JournalBlockRule& rule)
{
    for (int n = 1; n <= kNumbers; ++n)
        if (d_.p.items.bolSltNum[std::size_t(n)])
            row(rule, "bolTm", numberBet(n));
}

void JournalRows::zodiacRows(const JournalBlockRule& rule)
{
    for (int z = 1; z <= kZodiacs; ++z)
        if (d_.p.items.bolSltSx[std::size_t(z)])
            row(rule, "bolSx", d_.sxName[std::size_t(z)]);
}

void JournalRows::ptxRow(const JournalBlockRule& rule)
{
    const Selection& sel = d_.p.items;
    // A 平特肖 bet whose zodiac was never chosen names nothing to stake: it is
    // left out rather than stored as a journal row without its stake.
    if (!sel.bolSltPtx || sel.PtxIdx < 1 || sel.PtxIdx > kZodiacs)
        return;
    row(rule, "bolSx", ptxBet(d_.sxName[std::size_t(sel.PtxIdx)]));
    // showPosted later sets the 平特肖 caption from this flag.
    d_.ptxPosted = true;
    // The zodiac index goes to the rule's callback, which appends the stake row directly after
    // this journal row.
    stakeAfter(rule, sel.PtxIdx);
}

void JournalRows::ptlRows(const JournalBlockRule& rule)
{
    const Selection& sel = d_.p.items;
    for (int n = 2; n <= 4; ++n)
        if (sel.bolSltPtlx[std::size_t(n)]) {
            // Each chosen chain size of 2 to 4 gets its own row, and its stake row follows at
            // once.
            row(rule, "bolSx", ptlBet(n), orEmpty(sel.PtlBeiZhu[std::size_t(n)]));
            stakeAfter(rule, n);
        }
}

void JournalRows::duoXiaoRows(const JournalBlockRule& rule)
{
    const Selection& sel = d_.p.items;
    // These rows get no stake callback here, so this function writes journal rows only for 4, 5
    // and 6 肖.
    for (int n = 4; n <= 6; ++n)
        if (sel.bolSltDuoXiao[std::size_t(n)])
            row(rule, "bolSx", duoXiaoBet(n), orEmpty(sel.DuoXiaoBeiZhu[std::size_t(n)]));
}

// This is the inverse of the writers. The flag column is compared without case, while the bet must
// equal the generated text exactly. Any bet that no writer produces gives nullopt.
std::optional<JournalItem> journalItem(const QString& flagColumn, const QString& bet,
                                       const std::array<QString, 13>& sxName)
{
    const auto is = [&](const char* column) { return flagColumn.compare(QLatin1String(column), Qt::CaseInsensitive) == 0; };
    if (is("bolTm")) {
        for (int n = 1; n <= kNumbers; ++n)
            if (bet == numberBet(n))
                return JournalItem{JournalBlock::Numbers, n};
        return std::nullopt;
    }
    if (is("bolSx")) {
        for (int z = 1; z <= kZodiacs; ++z) {
            // A zodiac without a name is skipped, so an empty bet can never match it.
            if (sxName[std::size_t(z)].isEmpty())
                continue;
            if (bet == sxName[std::size_t(z)])
                return JournalItem{JournalBlock::Zodiacs, z};
            // A zodiac name is tried before its "平特-" form, within the same pass over the zodiacs.
            if (bet == ptxBet(sxName[std::size_t(z)]))
                return JournalItem{JournalBlock::Ptx, z};
        }
        for (int n = 2; n <= 4; ++n)
            if (bet == ptlBet(n))
                return JournalItem{JournalBlock::Ptlx, n};
        for (int n = 4; n <= 6; ++n)
            if (bet == duoXiaoBet(n))
                return JournalItem{JournalBlock::DuoXiao, n};
        return std::nullopt;
    }
    // The first item block whose flag column matches decides the result; if none of its names
    // match, the lookup stops with nullopt.
    for (const JournalBlock b : {JournalBlock::Bs, JournalBlock::Bsds, JournalBlock::BsDx, JournalBlock::DxDs,
                                 JournalBlock::Dx, JournalBlock::Ds, JournalBlock::HeDs}) {
        const ItemBlockRows items = *itemBlockRows(b);
        if (!is(items.flagColumn))
            continue;
        const QStringList& names = itemNames(items.item);
        for (int i = 1; i < int(names.size()); ++i)
            if (bet == names[i] + QString::fromUtf8(items.suffix))
                return JournalItem{b, i, items.item};
        return std::nullopt;
    }
    return std::nullopt;
}

void journalBlocks(PostingDraft& d, JournalTail tail)
{
    // The amount is formatted once to the draft's pattern, and every row of the posting stores
    // that same money text.
    JournalRows(d, std::move(tail), formatAmount(d.p.amount, d.pattern)).write(kKeypadRules);
}

} // namespace ost
