#pragma once
// A ledger in a data folder an ordinary user may not write, for the tests of
// what each command says there: one posting made while the folder could be
// written, then the files given their rights and the folder made read-only,
// the settings folder open to every user. Two steps, so that a test can do
// more between them.

#include "LedgerFixture.h"
#include "OrdinaryUser.h"

#include "entry/Board.h"
#include "entry/Keypad.h"

#include <QDir>
#include <gtest/gtest.h>
#include <string>

namespace ost::test {

// 张三 registered and current, and his posting of number 7 for 100.
inline void postOnce(LedgerFixture& f)
{
    f.startWith("张三");
    lblNumMouseUp(f.ledger, 7, Qt::LeftButton);
    cmdNumOKClick(f.ledger, "100");
    ASSERT_EQ(f.count("XiaZu"), 1);
}

// The files of the data folder given these rights, the folder read-only.
inline void lockDataFolder(LedgerFixture& f, mode_t files)
{
    for (const QString& name : QDir(f.data.path()).entryList(QDir::Files))
        ASSERT_TRUE(rights(f.data.filePath(name), files));
    ASSERT_TRUE(rights(f.data.path(), 0555) && openToAll(f.config.path()));
}

// In a child process (inChild): the process made an ordinary user and the
// ledger started again on its files, as the program starts; "still root" or
// why it did not start, empty once started.
inline std::string startAsOrdinaryUser(LedgerFixture& f)
{
    if (!becomeOrdinaryUser())
        return "still root";
    if (!f.store.open() || !f.startUp())
        return ("not started: " + f.store.error()).toStdString();
    entryLoad(f.st);
    return std::string();
}

} // namespace ost::test
