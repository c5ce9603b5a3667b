#pragma once
// Many keypad postings of one customer under one time string, as a whole day
// stands under one time string where a spreadsheet program kept the day alone:
// the book of the tests and the benchmark of the change of amount that reads
// such postings back (tests/maintenance, bench/readback_bench.cpp).

#include <QSqlDatabase>
#include <QString>

namespace ost {
struct AppState;
}

namespace ost::test {

// Writes `count` postings of the customer under the time string, each as the
// posting routine stores it and kept with it (PostingWriter), in one
// transaction: one number, a zodiac, a colour and two numbers without the box
// "每码" in turn (their shares of an even amount alike at every precision), the
// third of each four at 70 and the others at `amount`. The entry boxes are
// left as the last posting set them. Throws std::runtime_error when a row
// cannot be stored.
void writeSecondOfPostings(QSqlDatabase& db, AppState& st, const QString& name, const QString& time, int count,
                           int amount);

} // namespace ost::test
