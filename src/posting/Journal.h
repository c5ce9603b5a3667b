#pragma once
// The posting journal XiaZu: one row per chosen item of every kind, with the
// batch number that the rows of a posting share or take in turn. The keypad's
// confirmation and the amount menu "下注" write them with one builder; where they
// differ (the order of the kinds, how a row takes its batch number, which entry
// settings it records, how the amount is written and which stake rows follow a
// row) each states it in a table of block rules. The lay-off writes its rows
// through the same writer, with the same entry settings and bet texts.

#include "ledger/Selection.h"

#include <QString>
#include <array>
#include <optional>
#include <span>

namespace ost {

struct PostingDraft;
struct Staking;

// The journal's last row before the posting (0 and "" for an empty journal).
struct JournalTail {
    qint64 idx = 0;
    QString time;
};

// What a journal row records of the entry settings; a null text is not written.
struct JournalSettings {
    QString meima;
    QString sanlie;
    QString hefen;
};

// Whether a journal row takes the next batch number or shares the last one.
enum class RowBatch { Next, Shared };

// Appends journal rows to a draft. Each row takes the batch number after the
// journal's last row, or repeats it when asked to share and that row belongs
// to this posting (same time string).
class JournalWriter {
public:
    JournalWriter(PostingDraft& d, JournalTail tail);

    // A null beiZhu is not written.
    void row(const char* flagColumn, const QString& bet, const QString& money, RowBatch batch,
             const JournalSettings& settings, const QString& beiZhu = QString());

private:
    PostingDraft& d_;
    JournalTail tail_;
};

// The kinds of journal rows: the chosen numbers, zodiacs, the items of each
// board kind, 平特肖, 平特连肖 and 多肖.
enum class JournalBlock { Numbers, Zodiacs, Bs, Bsds, BsDx, DxDs, Dx, Ds, HeDs, Ptx, Ptlx, DuoXiao };

// How a block's rows take their batch number.
enum class JournalBatch {
    SharedWithoutMeima, // share the posting's number while the box "每码" is unticked
    SharedPerItem,      // share it under the option "每项"
    New,                // always a new number
};

// Which entry settings a block's rows record.
enum class JournalEntrySettings {
    Boxes,          // Meima and Sanlie from the boxes
    BoxesAndOption, // and hefen from the option ("每项" or "每码")
    BoxesAndMeima,  // and hefen "每码"
    MeimaAlways,    // "是", Sanlie from the box, hefen "每码"
    PtFixed,        // "否", "否", "每项"
    None,           // nothing
};

// What a row records of the entry settings under a rule.
JournalSettings journalSettings(JournalEntrySettings rule, const Staking& how);

// The bet texts that every path writes alike: "码" and the number, "平特-" and
// the zodiac's name, "平特" with the chain's size and "连肖", the size and "肖".
QString numberBet(int n);
QString ptxBet(const QString& zodiacName);
QString ptlBet(int size);
QString duoXiaoBet(int size);

// How one block is written. stakeAfterRow, when given, stores a stake row right
// after each of the block's rows, told the row's zodiac position (平特肖) or
// chain size (平特连肖).
struct JournalBlockRule {
    JournalBlock block;
    JournalBatch batch;
    JournalEntrySettings settings;
    void (*stakeAfterRow)(PostingDraft& d, int which) = nullptr;
};

// Writes the journal rows of a posting, block after block as the rules say,
// every row with the same amount text. A 平特肖 row is written only with its
// zodiac and marks the draft's ptxPosted.
class JournalRows {
public:
    JournalRows(PostingDraft& d, JournalTail tail, QString money);
    void write(std::span<const JournalBlockRule> blocks);

private:
    void block(const JournalBlockRule& rule);
    void itemRows(const JournalBlockRule& rule); // the chosen items of a board kind
    void numberRows(const JournalBlockRule& rule);
    void zodiacRows(const JournalBlockRule& rule);
    void ptxRow(const JournalBlockRule& rule);
    void ptlRows(const JournalBlockRule& rule);
    void duoXiaoRows(const JournalBlockRule& rule);
    void row(const JournalBlockRule& rule, const char* flagColumn, const QString& bet,
             const QString& beiZhu = QString());
    void stakeAfter(const JournalBlockRule& rule, int which);

    PostingDraft& d_;
    JournalWriter w_;
    QString money_;
};

// The item that a journal row written by these blocks records, read back from
// its kind flag column and its bet text: its block and its index (the number,
// the zodiac position, the item's index on the board, the chain's size or the
// multi-zodiac size). nullopt for a row that no block writes so.
struct JournalItem {
    JournalBlock block;
    int index;
    BoardItem board = BoardItem::Sx; // the board kind of an item block's row
};
std::optional<JournalItem> journalItem(const QString& flagColumn, const QString& bet,
                                       const std::array<QString, 13>& sxName);

// Adds the keypad's journal rows of every chosen item to the draft (the amount
// in the precision's pattern), with the 平特肖 and 平特连肖 stake rows right after
// their journal rows.
void journalBlocks(PostingDraft& d, JournalTail tail);

} // namespace ost
