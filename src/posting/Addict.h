#pragma once
// The posting routine: stores the prepared selection and stake as one posting
// of the current customer (journal rows and stake rows under one time string,
// in one transaction, with the computation's result table), then shows the
// staked totals, clears the selection and brings the posting list up to date. A posting that cannot be stored leaves no row and no
// change behind: the operator is told and the selection stays for a retry.

#include "posting/Posting.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <map>
#include <utility>

namespace ost {

class LedgerContext;
class Prompter;
class StakeMirror;
struct AppState;
struct JournalTail;
struct PostingDraft;

// The journal's last batch number and time string (0 and "" when it is empty).
JournalTail readJournalTail(QSqlDatabase& db);

// Builds a posting's rows inside one transaction and stores them whole, with
// the posting kept beside them (posting/KeptPostings) and the computation that
// follows them (its result table is stored in the same commit): on success the stake rows are in the mirror, the figures are computed
// by view and the draft's totals become the run's, so the caller only shows the
// figures and brings the posting list up to date; on failure nothing is stored
// and the operator is told. Without a current customer of the register nothing
// is built or stored and the operator is asked to choose one. Every posting path
// stores through here.
bool storePosting(LedgerContext& ledger, PostingDraft& d,
                  const std::function<void(PostingDraft&, const JournalTail&)>& build);

// "下注金额超出范围，请重新输入。", the answer to every stake that does not fit:
// an amount typed on the keypad or in a box of the fill-in sheet, or a posting
// whose totals would pass what the board and the figures hold.
void showAmountOutOfRange(Prompter& prompter);

// What a command adds to the staked totals of the stored rows, by stake table
// and column index (a column it lowers holds less than 0).
using StakeShifts = std::map<std::pair<int, int>, double>;

// Whether every column the shifts raise keeps its staked total of the stored
// rows within kMaxStakeTotal; a column lowered is never refused, even where an
// earlier run stored past the bound. Every command that adds to a stake column
// (a posting, an amount change) asks here.
bool stakeTotalsInRange(const StakeMirror& stored, const StakeShifts& shifts);

// What every posting path shows once storePosting has stored: the 平特肖 caption
// when such rows were posted, the amount, the cleared board, the figures and the
// posting list (computed already, not again).
void showPosted(LedgerContext& ledger, bool ptxPosted);

// Clears the selection after a posting: flags, count, marks, the stake and the
// amount box. The selection text stays.
void bolSltQing(LedgerContext& ledger);

// The rows of a keypad posting of the selection, built onto the draft after the
// journal's tail: its journal rows, then its stake blocks. Addict stores these.
void addictRows(PostingDraft& d, const JournalTail& tail);

// The time string of a posting made at the given moment: "yyyy-MM-dd HH:mm:ss".
QString betTimeText(const QDateTime& when);
// Whether a text is such a time string: a day of the calendar and a time of
// the day, each part of its digits, nothing before nor after. Read by hand, not
// by QDateTime::fromString: the import asks it of every row it appends, and
// the toolkit's parser of formats takes about 30 microseconds a call.
bool isBetTimeText(QStringView text);

// The posting p of the current customer made at the given moment, with no row
// yet: its time string, the highest number the range kinds spread onto (48
// under Ign49), the zodiac names of its year and the run's staked totals to add to.
PostingDraft newDraft(const AppState& st, Posting p, const QDateTime& when);
// The same for the given customer and time string.
PostingDraft newDraft(const AppState& st, Posting p, const QString& name, const QString& betTime);

// Posts at the current time; true when the posting was stored.
bool Addict(LedgerContext& ledger);
// Posts with the time string of the given moment.
bool Addict(LedgerContext& ledger, const QDateTime& when);

} // namespace ost
