#pragma once
// The main window over a copy of a mixed book, offscreen, for the benchmarks
// of the day's operations as the operator clicks them: the window's own list,
// its columns and figures included. Kept one per size and per purpose: the
// switches of the view and the kind boxes work in one whose copy stays as
// prepared, the deletes and changes in one of their own (kEditedWindowKey).

#include "MixedBench.h"

#include "app/ui/MainWindow.h"

#include <QApplication>
#include <memory>
#include <stdexcept>

namespace ost::bench {

// The flag, beside kMixedKey and the size, of the key of the window that the
// deletes and changes work in.
inline constexpr int kEditedWindowKey = 1 << 28;

struct MixedWindow {
    OpenBook book;
    std::unique_ptr<MainWindow> window;
    explicit MixedWindow(int key) : book(key & (kEditedWindowKey - 1), true, nullptr, BookKind::Mixed)
    {
        // The window starts the ledger again, as the program does.
        window = std::make_unique<MainWindow>(book.ledger());
        if (!window->startUp())
            throw std::runtime_error("the main window did not start");
        window->show();
        book.ledger().loadCustomer(customerName(0));
        QApplication::processEvents();
    }
};

} // namespace ost::bench
