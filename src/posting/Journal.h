#pragma once
// The posting journal XiaZu: one row per chosen item of every kind, in block
// order, with the batch number that the rows of a posting share or take in turn.

#include <QString>

namespace ost {

struct PostingDraft;

// The journal's last row before the posting (0 and "" for an empty journal).
struct JournalTail {
    qint64 idx = 0;
    QString time;
};

// Adds the journal rows of every chosen item to the draft, with the 平特肖 and
// 平特连肖 stake rows right after their journal rows.
void journalBlocks(PostingDraft& d, JournalTail tail);

} // namespace ost
