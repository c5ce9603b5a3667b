#pragma once
// Books of postings for the benchmarks: a data folder and a settings folder
// holding N postings of 60 customers, each posting stored with the rows the
// posting routine's build step makes for it (its journal rows and its stake
// rows, the empty ones included). A special-number book holds special-number
// bets only; a mixed book holds bets of every kind in the mix of a period
// (see MixedBets). A book is built once per size and kind and kept under the
// build tree; benchmarks that post work on a copy.

#include "display/PostingList.h"
#include "ledger/AppState.h"
#include "coordinator/Ledger.h"
#include "FakePrompter.h"
#include "store/SettingsStore.h"
#include "store/Store.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace ost::bench {

inline constexpr int kCustomers = 60;

// The name of customer i (0 .. kCustomers-1).
QString customerName(int i);

// Which bets a book holds.
enum class BookKind { Tema, Mixed };

// The folder of the prepared book of that many postings, built on first use:
// "<folder>/data" is the data folder, "<folder>/settings" the settings folder.
// Without a kind, a special-number book.
QString preparedBook(int postings);
QString preparedBook(int postings, BookKind kind);

// The words every program that measures one process takes: a count of
// postings, "--prepare" (build the book only), "--mixed" or "--tema". Any other
// word starting with "--" goes to `other`, which says whether it knew it; a word
// nobody knows is read as the count.
struct BookArgs {
    int postings = 100000;
    bool prepareOnly = false;
    BookKind kind = BookKind::Tema;
};
BookArgs bookArgs(int argc, char** argv, BookKind kind,
                  const std::function<bool(const char*)>& other = {});

// The book of a program that measures one process: built when missing in a
// child process (this program run with "<postings> --prepare" and "--mixed" or
// "--tema"), so that building it does not count in this process's peak memory.
// In that child (prepareOnly) the book is built here and nullopt returned;
// nullopt too (with a line on stderr) when it could not be built.
std::optional<QString> measuredBook(int postings, BookKind kind, bool prepareOnly);

// Copies a book's data and settings folders into the folder `to`.
void copyBook(const QString& from, const QString& to);

// Where prepared books are kept (OSTREVAN_BENCH_DATA when set, else the build tree).
QString bookCacheFolder();

// Objects the benchmarks keep for the whole run, one per key, made on first
// use. They hold database connections and Qt objects, so they are released by
// releaseKept() before the application object ends, not at exit.
void onRelease(std::function<void()> release);
void releaseKept();

template <typename T>
T& kept(int key)
{
    static std::map<int, std::unique_ptr<T>>* all = [] {
        auto* m = new std::map<int, std::unique_ptr<T>>;
        onRelease([m] { m->clear(); });
        return m;
    }();
    auto& p = (*all)[key];
    if (!p)
        p = std::make_unique<T>(key);
    return *p;
}

// The sizes of book every benchmark runs on: 1 000, 10 000 and 100 000
// postings, and 1 000 000 when OSTREVAN_BENCH_MILLION is set.
std::vector<std::int64_t> bookSizes();
template <typename B>
void overBookSizes(B* b)
{
    for (const std::int64_t n : bookSizes())
        b->Arg(n);
}

// The kind boxes, "每码" and "扣除回水" as the main window ticks them at load.
void tickAsWindowLoads(AppState& st);

// Prepares a special-number bet on the board as the keypad's confirm leaves it:
// 1 to 6 numbers ticked, a stake "每码", the divisors set.
void selectSpecialNumbers(AppState& st, std::mt19937& rng);

// A view that keeps the posting list as the main window does: on every
// showPostingList the list model is refreshed with the query of the current view.
class ListView : public LedgerView {
public:
    Ledger* ledger = nullptr;
    PostingListModel model;
    void showPostingList() override
    {
        if (ledger)
            model.refresh(ledger->store().main(), postingListQuery(ledger->state()));
    }
};

// An open book: its files, settings, state and a started ledger (no window).
// With a copy, the book is copied to a temporary folder first so that postings
// leave the prepared one as it was.
class OpenBook {
public:
    OpenBook(int postings, bool copy, ListView* view = nullptr);
    OpenBook(int postings, bool copy, ListView* view, BookKind kind);

    Store& store() { return *store_; }
    SettingsStore& settings() { return *settings_; }
    AppState& state() { return st_; }
    Ledger& ledger() { return *ledger_; }
    // Answers the ledger's questions: queue answers before a command that asks.
    test::FakePrompter& prompter() { return prompter_; }

private:
    std::unique_ptr<QTemporaryDir> tmp_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<SettingsStore> settings_;
    AppState st_;
    test::FakePrompter prompter_; // nothing is asked; a message would be kept here
    std::unique_ptr<Ledger> ledger_;
};

} // namespace ost::bench
