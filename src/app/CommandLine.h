#pragma once
// The program's command line: --help and --version answer on the terminal and
// end the program before any window (or display) is needed; an option the
// program does not know, an option without its value, or an argument (the
// program takes none), is named on the error output and ends it too, as is a
// value of the toolkit's own options that names nothing installed
// (ToolkitOptions.h). Every line is the program's own, in Chinese with the
// English beside it: none of the toolkit parser's English reaches the terminal.
// main() asks before it makes the application object.

#include <QStringList>
#include <cstdio>
#include <optional>

namespace ost {

// The exit code of a command line the program cannot follow.
inline constexpr int kUsageExitCode = 2;

// Reads the arguments (the program's name first); when one of them asks for an
// answer on the terminal, prints it to out and returns the exit code; when an
// option is unknown, lacks its value or takes none and was given one, when an
// argument is not an option, or when the toolkit's -style, -plugin or
// -stylesheet names a style, an input plugin or a file that is not there,
// names it on err with the hint to --help and returns kUsageExitCode. Returns
// nothing when the window is to start (the toolkit's own options, -platform,
// -style …, are left to it; the platform plugins named are the display
// check's). Needs a QCoreApplication.
std::optional<int> answerOnTerminal(const QStringList& arguments, FILE* out = stdout, FILE* err = stderr);

} // namespace ost
