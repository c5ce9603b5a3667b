/*
 * Plays scripted operator commands on a ledger and checks, after each one, that its figures, stake
 * totals and posting list match those of a second ledger started on copies of its files.
 * randomSequence draws weighted commands from a seeded generator. firstDifference plays them on a
 * new CommandLedger and calls differenceFromFresh after every step. shrink cuts a failing sequence
 * at its first differing step, then removes ever smaller runs of commands while a difference
 * remains. CommandLedger::play advances a simulated clock from kStart, routes each Op to the
 * entry, posting, exchange and maintenance handlers, and drops any unused prompter answers
 * afterwards.
 */
#include "CommandSequences.h"

#include "coordinator/Commands.h"
#include "customers/Customers.h"
#include "display/KindFilters.h"
#include "entry/Board.h"
#include "entry/FillSheet.h"
#include "entry/Keypad.h"
#include "entry/zodiac/ZodiacPicker.h"
#include "exchange/Exchange.h"
#include "exchange/ExchangeImport.h"
#include "exposure/StakeLayout.h"
#include "maintenance/Maintenance.h"
#include "posting/Paoshou.h"
#include "quickpost/QuickPost.h"
#include "store/Db.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <random>
#include <sstream>

namespace ost::test {

namespace {

// Indexed by int(op) in Command::text, so the order must follow the enum Op entry for entry, kOps
// names in all.
const char* const kOpNames[kOps] = {"keypad",     "fillSheet",   "menu",          "ptx",       "duoxiao",
                                    "deleteLast", "deletePicked", "changeLast",   "changePicked", "clearAll",
                                    "deleteMine", "layOff",      "view",          "kindBox",   "customer",
                                    "switch",     "exchange",    "deleteCustomer", "outside"};
// Whole, fractional and large stakes; amount() picks one by index modulo the count.
const char* const kAmounts[] = {"7", "2.5", "50", "100", "1", "13.5", "40", "5", "3000", "0.5"};
constexpr int kAmountCount = int(std::size(kAmounts));
// Base of the simulated clock: play adds the running seconds to it, so equal clock values give
// equal timestamps.
const QDateTime kStart(QDate(2026, 12, 14), QTime(9, 0, 0));

// For example, amount(23) takes index 23 % 10 = 3 and gives "100".
QString amount(int i) { return QString::fromLatin1(kAmounts[std::size_t(i % kAmountCount)]); }

// Copies the files of one folder into another, the lock left out.
void copyFiles(const QString& from, const QString& to)
{
    const QDir dir(from);
    // QFile::copy does not overwrite an existing file, so a name already in the target folder
    // keeps its old contents.
    for (const QString& name : dir.entryList(QDir::Files))
        if (name != QStringLiteral("Ostrevan.lock"))
            QFile::copy(dir.filePath(name), QDir(to).filePath(name));
}

// The figures and lay-off lists a run leaves, one line each, to compare.
std::vector<std::pair<std::string, std::string>> figures(const AppState& st)
{
    std::vector<std::pair<std::string, std::string>> out;
    // Each value is streamed and followed by a space, so both the count and the order of values
    // take part in the comparison.
    const auto add = [&](const char* what, const auto& values) {
        std::ostringstream s;
        for (const auto& v : values)
            s << v << ' ';
        out.emplace_back(what, s.str());
    };
    // Texts are joined with '|' into a single string.
    const auto texts = [&](const char* what, const auto& values) {
        QStringList l;
        for (const QString& v : values)
            l << v;
        out.emplace_back(what, l.join(u'|').toStdString());
    };
    const Exposure& e = st.exp;
    add("PeiFuNum", e.PeiFuNum);
    add("ChaoXian", e.ChaoXian);
    add("MaiJinE", e.MaiJinE);
    add("MaiJinEPer", e.MaiJinEPer);
    add("MaiPtx", e.MaiPtx);
    // Each row of MaiPtlx becomes its own entry under the same label.
    for (const auto& row : e.MaiPtlx)
        add("MaiPtlx", row);
    texts("MaiPtxText", e.MaiPtxText);
    texts("MaiPtlxText", e.MaiPtlxText);
    texts("lblSxJin", e.fig.lblSxJin);
    add("results", std::array{e.MaxYingli, e.MinYingli, e.SumYingli, e.AvgYingli, e.ChaoXianSum, e.MaiSum,
                              e.MaiPerSum});
    // Only records whether the sums are all default; the full sums are compared separately in
    // differenceFromFresh.
    out.emplace_back("sums", static_cast<const ExposureSums&>(e) == ExposureSums{} ? "empty" : "");
    return out;
}

// A ledger started on copies of another's files, with the operator's boxes,
// view and customer as the other holds them.
struct Fresh : LedgerFiles {
    // Built over this ledger's own files, so the fresh listing queries the copied store.
    ListingView view{*this};
    explicit Fresh(CommandLedger& running)
    {
        copyFiles(running.data.path(), data.path());
        copyFiles(running.config.path(), config.path());
        // Prompts with no scripted answer are accepted.
        prompter.okWhenUnscripted = true;
        ledger.setView(&view);
        // On a failed open or start-up the constructor returns early, leaving the entry state
        // unloaded.
        if (!store.open() || !ledger.startUp(nullptr))
            return;
        entryLoad(state);
        const AppState& r = running.state;
        // The running ledger's customer, none included (his register entry
        // deleted, the fresh start would take the first one).
        ledger.loadCustomer(r.CusName);
        // kindFlag takes a non-const state; the running ledger's flags are only read here.
        for (int k = 0; k < kKindBoxes; ++k)
            kindFlag(state, KindBox(k)) = kindFlag(const_cast<AppState&>(r), KindBox(k));
        state.bolKcHuishui = r.bolKcHuishui;
        state.bolCustomView = r.bolCustomView;
        // Refreshed once all flags are copied, so the figures reflect the same boxes and view as
        // the running ledger.
        ledger.refreshByView();
    }
};

// Flattens the model row by row into rowCount × kPostingListColumns texts.
QStringList cells(const PostingListModel& m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        for (int c = 0; c < kPostingListColumns; ++c)
            out << m.text(r, c);
    return out;
}

} // namespace

// E.g. Keypad with a=3, b=4, c=5, d=6 and seconds 0 gives "keypad(3,4,5,6) +0s"; the default of
// one second is left out.
std::string Command::text() const
{
    std::ostringstream s;
    s << kOpNames[int(op)] << '(' << a << ',' << b << ',' << c << ',' << d << ')';
    if (seconds != 1)
        s << " +" << seconds << 's';
    return s.str();
}

void ListingView::showPostingList()
{
    ++postingLists;
    // The counter grows even when the refresh fails.
    if (!list.refresh(files_.store.main(), postingListQuery(files_.state)))
        return;
    // The text is read only the way the window reads it; the value is discarded.
    if (list.rowCount() > 0) // the window shows the newest rows
        (void)list.text(list.rowCount() - 1, 0);
}

CommandLedger::CommandLedger(int untickedBox)
{
    prompter.okWhenUnscripted = true;
    ledger.setView(&view);
    if (!store.open())
        return;
    // The customers are inserted before startUp so the ledger finds them when it loads; any
    // failure leaves started_ false.
    for (const char* name : {"张三", "李四"})
        if (!appendRow(store.main(), QStringLiteral("Custom"), {{QStringLiteral("Name"), QString::fromUtf8(name)}}))
            return;
    if (!ledger.startUp(nullptr))
        return;
    entryLoad(state);
    // With the default of -1 no k matches, so every box is ticked.
    for (int k = 0; k < kKindBoxes; ++k)
        kindFlag(state, KindBox(k)) = k != untickedBox;
    state.bolKcHuishui = true;
    ledger.refreshByView();
    started_ = true;
}

void CommandLedger::select(int family, int index, int more)
{
    static const BoardItem items[] = {BoardItem::Sx, BoardItem::Bs,   BoardItem::Bsds, BoardItem::BsDx,
                                      BoardItem::DxDs, BoardItem::Dx, BoardItem::Ds,   BoardItem::HeDs};
    // Item counts in step with items: Sx has 12, Bs 3, and so on.
    static const int sizes[] = {12, 3, 6, 6, 4, 2, 2, 2};
    Command7Click(ledger);
    family %= 9;
    // Family 8 picks two numbers instead, e.g. index 40 gives 41 and (57 % 49) + 1 = 9.
    if (family == 8) {
        lblNumMouseUp(ledger, index % 49 + 1, Qt::LeftButton);
        lblNumMouseUp(ledger, (index + 17) % 49 + 1, Qt::LeftButton);
        return;
    }
    const int size = sizes[family];
    // E.g. family 1 (Bs, 3 items), index 7, more 5: clicks item 2, then bits 0 and 2 add items 1
    // and 3.
    itemMouseUp(ledger, items[family], index % size + 1, Qt::LeftButton);
    for (int i = 0; i < size; ++i)
        if ((more >> i & 1) && i != index % size)
            itemMouseUp(ledger, items[family], i + 1, Qt::LeftButton);
}

PostingPick CommandLedger::pick(int row) const
{
    const int rows = view.list.rowCount();
    // The row is taken modulo the list size; with an empty list -1 is passed.
    return view.list.pickRow(rows > 0 ? row % rows : -1);
}

void CommandLedger::play(const Command& c)
{
    // A command with seconds 0 gets the same timestamp as the one before it.
    clock_ += c.seconds;
    const QDateTime when = kStart.addSecs(clock_);
    switch (c.op) {
    case Op::Keypad:
        // d is split: its low bit chooses the check1 state (even ticks it) and d / 2 % 64 gives
        // the extra-item mask, e.g. d = 13 leaves it unticked with mask 6.
        select(c.a, c.b, c.d / 2 % 64);
        check1Click(ledger, c.d % 2 == 0);
        cmdNumOKClick(ledger, amount(c.c));
        cmdNumOKLostFocus(ledger);
        break;
    case Op::FillSheet: {
        FillSheet sheet;
        static const SheetFamily families[] = {SheetFamily::Num, SheetFamily::Sx, SheetFamily::Bose,
                                               SheetFamily::Bsds, SheetFamily::BsDx, SheetFamily::DxDs,
                                               SheetFamily::Dx, SheetFamily::Ds, SheetFamily::HeDs};
        // One to three boxes; each further box moves three families along, e.g. b = 7 and i = 1
        // use families[10 % 9], Sx.
        for (int i = 0; i < 1 + c.a % 3; ++i) {
            auto boxes = sheet.boxes(families[(c.b + 3 * i) % 9]);
            // The index runs from 1 to size - 1, so the first box is never filled.
            boxes[std::size_t(1 + (c.c + i) % int(boxes.size() - 1))] = amount(c.d + i);
        }
        fillSheetConfirm(ledger, sheet, when);
        fillSheetLostFocus(ledger);
        break;
    }
    case Op::Menu:
        select(c.a, c.b, c.d / 2 % 64);
        mnuXiazhuClick(ledger, c.c % 12, when);
        break;
    case Op::Ptx:
        Command7Click(ledger);
        // The menu callback is set only for this right-click and cleared afterwards, so no later
        // call runs a lambda that holds c by reference.
        view.onPtxMenu = [&] { mnuPtxClick(ledger, 1 + c.a % 12); };
        lblPtxMouseUp(ledger, Qt::RightButton);
        view.onPtxMenu = nullptr;
        mnuXiazhuClick(ledger, c.c % 12, when);
        break;
    case Op::DuoXiao: {
        Command7Click(ledger);
        const int n = 4 + c.a % 3;
        // Ticks n consecutive zodiacs starting at b % 12 + 1, wrapping past 12.
        lblDuoXiaoMouseUp(ledger, n, Qt::LeftButton, [&](ZodiacPicker& p) {
            for (int i = 0; i < n; ++i)
                p.setTicked(1 + (c.b + i) % 12, true);
            p.confirm();
        });
        mnuXiazhuClick(ledger, c.c % 12, when);
        break;
    }
    case Op::DeleteLast:
        Command9Click(ledger);
        break;
    case Op::DeletePicked:
        mnuDelZhuClick(ledger, pick(c.a));
        break;
    case Op::ChangeLast:
        // The answer is queued before the command that prompts for the new amount.
        prompter.answers.push_back(amount(c.c));
        Command11Click(ledger);
        break;
    case Op::ChangePicked:
        prompter.answers.push_back(amount(c.c));
        mnuModfyZhuClick(ledger, pick(c.a));
        break;
    case Op::ClearAll:
        Command12Click(ledger);
        break;
    case Op::DeleteMine:
        Command10Click(ledger);
        break;
    case Op::LayOff:
        if (c.a % 2 == 0)
            Paoshou(ledger);
        else
            PaoshouPer(ledger);
        break;
    case Op::View:
        state.bolCustomView = !state.bolCustomView;
        ledger.refreshByView();
        break;
    case Op::KindBox: {
        const auto box = KindBox(c.a % kKindBoxes);
        kindBoxClick(ledger, box, !kindFlag(state, box));
        break;
    }
    case Op::Customer:
        // Skipped when there are no customers, which also avoids a modulo by zero.
        if (!state.customers.isEmpty())
            Combo1Click(ledger, state.customers[c.a % state.customers.size()]);
        break;
    case Op::Switch:
        if (c.a % 2 == 0)
            ledger.mnuSxHmClick();
        else
            ledger.mnuIgnoreClick();
        ledger.refreshByView();
        break;
    case Op::Exchange: {
        prompter.answers.push_back(QStringLiteral("jilu"));
        // The URL opener reports success without opening anything.
        mnuExpClick(ledger, view.list, [](const QUrl&) { return true; });
        const QString path = QDir(data.path()).filePath(QStringLiteral("jilu.xlsx"));
        mnuImpClick(ledger, [&](const QString&) { return path; });
        // The export file is removed so it is not among the data files Fresh copies.
        QFile::remove(path);
        break;
    }
    case Op::DeleteCustomer:
        mnuDelcusClick(ledger);
        break;
    case Op::Outside:
        commitOutside(c.a);
        ledger.refreshByView();
        break;
    }
    // Unused answers would otherwise be taken by a later command's prompt.
    prompter.answers.clear();
}

void CommandLedger::commitOutside(int a)
{
    const QString name = QStringLiteral("outside");
    {
        // A separately named connection, opened inside the block so the handle is destroyed before
        // removeDatabase, as Qt requires.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(QDir(data.path()).filePath(QStringLiteral("Galdorn.db")));
        if (other.open()) {
            QSqlQuery q(other);
            // Takes the write lock at once, like a second program writing the journal.
            q.exec(QStringLiteral("BEGIN IMMEDIATE"));
            q.exec(QStringLiteral("INSERT INTO XiaZu (idx, Name, Time, Bet, Money, bolTm) "
                                  "VALUES (%1, '张三', '2026-12-14 08:00:00', '01', '1', 1)")
                       .arg(a % 50));
            // An odd a rolls the row back, so the file must end up unchanged.
            q.exec(a % 2 == 0 ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        }
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
}

std::optional<std::string> CommandLedger::differenceFromFresh()
{
    // A new Fresh is built on each call, copying the files as they stand after the last command.
    Fresh fresh(*this);
    const auto mine = figures(state), theirs = figures(fresh.state);
    for (std::size_t i = 0; i < mine.size(); ++i)
        if (mine[i] != theirs[i])
            return mine[i].first + ": running " + mine[i].second + " / fresh " + theirs[i].second;
    if (!(static_cast<const ExposureSums&>(state.exp) == static_cast<const ExposureSums&>(fresh.state.exp)))
        return std::string("the sums of the passes");
    // Compares every column of every stake table between the two mirrors.
    for (int t = 0; t < kStakeTables; ++t)
        for (int col = 0; col < int(stakeLayouts()[std::size_t(t)].columns.size()); ++col)
            if (ledger.mirror().stakeTotal(StakeTable(t), col) != fresh.ledger.mirror().stakeTotal(StakeTable(t), col))
                return "the staked total of table " + std::to_string(t) + " column " + std::to_string(col);
    // The list as the running program holds it, against a fresh start's.
    const QStringList listed = cells(view.list), fresh_ = cells(fresh.view.list);
    // Only the row counts are reported, though every cell was compared.
    if (listed != fresh_)
        return "the posting list: running " + std::to_string(view.list.rowCount()) + " rows / fresh "
               + std::to_string(fresh.view.list.rowCount()) + " rows";
    return std::nullopt;
}

Sequence randomSequence(std::uint64_t seed, int length)
{
    // Postings weigh most, so that the deletes and changes find rows.
    static const std::pair<Op, int> weights[] = {
        {Op::Keypad, 6},       {Op::FillSheet, 4},    {Op::Menu, 5},       {Op::Ptx, 2},
        {Op::DuoXiao, 2},      {Op::DeleteLast, 4},   {Op::DeletePicked, 4}, {Op::ChangeLast, 3},
        {Op::ChangePicked, 3}, {Op::ClearAll, 1},     {Op::DeleteMine, 1}, {Op::LayOff, 2},
        {Op::View, 3},         {Op::KindBox, 3},      {Op::Customer, 2},   {Op::Switch, 1},
        {Op::Exchange, 1},     {Op::DeleteCustomer, 1}, {Op::Outside, 1}};
    // The weights add up to 49; e.g. r = 12 passes Keypad (12 - 6 = 6) and FillSheet (6 - 4 = 2),
    // and 2 < 5 selects Menu.
    int total = 0;
    for (const auto& w : weights)
        total += w.second;
    std::mt19937_64 rng(seed);
    Sequence s;
    for (int i = 0; i < length; ++i) {
        int r = int(rng() % std::uint64_t(total));
        Command c;
        for (const auto& [op, w] : weights) {
            if (r < w) {
                c.op = op;
                break;
            }
            r -= w;
        }
        // Each field is drawn from 0 to 996; the commands reduce them to their own ranges.
        c.a = int(rng() % 997);
        c.b = int(rng() % 997);
        c.c = int(rng() % 997);
        c.d = int(rng() % 997);
        // About one command in four shares its second with the one before.
        c.seconds = rng() % 4 == 0 ? 0 : 1;
        s.push_back(c);
    }
    return s;
}

std::optional<std::string> firstDifference(const Sequence& s, std::size_t* step)
{
    // A new ledger for each call, so every trial in shrink starts from the same empty book.
    CommandLedger l;
    if (!l.started())
        return std::string("the ledger did not start");
    for (std::size_t i = 0; i < s.size(); ++i) {
        l.play(s[i]);
        if (auto d = l.differenceFromFresh()) {
            if (step)
                *step = i + 1;
            return "after step " + std::to_string(i + 1) + " " + s[i].text() + ": " + *d;
        }
    }
    return std::nullopt;
}

Sequence shrink(Sequence s)
{
    // The commands after the first difference play no part.
    std::size_t step = 0;
    if (!firstDifference(s, &step))
        return s;
    // Keeps every command up to and including the step that differed.
    s.resize(step);
    // Leaves out ever smaller runs of commands while the rest still differs.
    for (std::size_t chunk = s.size() / 2; chunk >= 1; chunk /= 2) {
        // After a removal at stays put, because the following commands have moved into its place.
        for (std::size_t at = 0; at + chunk <= s.size();) {
            Sequence shorter = s;
            shorter.erase(shorter.begin() + std::ptrdiff_t(at), shorter.begin() + std::ptrdiff_t(at + chunk));
            if (firstDifference(shorter))
                s = std::move(shorter);
            else
                at += chunk;
        }
        if (chunk == 1)
            break;
    }
    return s;
}

std::string describe(const Sequence& s)
{
    std::string out;
    // One text line per command, each ending in a newline.
    for (const Command& c : s)
        out += c.text() + '\n';
    return out;
}

} // namespace ost::test
