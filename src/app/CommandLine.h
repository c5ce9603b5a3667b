#pragma once
// The program's command line: --help and --version answer on the terminal and
// end the program before any window (or display) is needed.

#include <QStringList>
#include <cstdio>
#include <optional>

namespace ost {

// Reads the arguments (the program's name first); when one of them asks for an
// answer on the terminal, prints it to out and returns the exit code. Returns
// nothing when the window is to start (other arguments are the toolkit's own).
// Needs a QCoreApplication.
std::optional<int> answerOnTerminal(const QStringList& arguments, FILE* out = stdout);

} // namespace ost
