#pragma once
// The program's command line: --help and --version answer on the terminal and
// end the program before any window (or display) is needed; an option the
// program does not know, or an argument (the program takes none), is named on
// the error output and ends it too.
// main() asks before it makes the application object.

#include <QStringList>
#include <cstdio>
#include <optional>

namespace ost {

// The exit code of a command line the program cannot follow.
inline constexpr int kUsageExitCode = 2;

// Reads the arguments (the program's name first); when one of them asks for an
// answer on the terminal, prints it to out and returns the exit code; when an
// option is unknown (or lacks its value), or an argument is not an option,
// names it on err with the hint to --help and returns kUsageExitCode. Returns nothing when the window is to
// start (the toolkit's own options, -platform, -style …, are left to it).
// Needs a QCoreApplication.
std::optional<int> answerOnTerminal(const QStringList& arguments, FILE* out = stdout, FILE* err = stderr);

} // namespace ost
