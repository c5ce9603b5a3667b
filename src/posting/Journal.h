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

// What a journal row records of the entry settings; a null text is not written.
struct JournalSettings {
    QString meima;
    QString sanlie;
    QString hefen;
};

// Appends journal rows to a draft. Each row takes the batch number after the
// journal's last row, or repeats it when asked to share and that row belongs
// to this posting (same time string).
class JournalWriter {
public:
    JournalWriter(PostingDraft& d, JournalTail tail);

    // A null beiZhu is not written.
    void row(const char* flagColumn, const QString& bet, const QString& money, bool share,
             const JournalSettings& settings, const QString& beiZhu = QString());

private:
    PostingDraft& d_;
    JournalTail tail_;
};

// "是" or "否".
QString yesNoText(bool b);

// Adds the journal rows of every chosen item to the draft, with the 平特肖 and
// 平特连肖 stake rows right after their journal rows.
void journalBlocks(PostingDraft& d, JournalTail tail);

} // namespace ost
