#pragma once
// The desktop's way to open addresses and files and start programs. A written
// file counts as opened only when the desktop names a program for its type that
// can show it and xdg-open starts: with none, the caller tells the operator
// where the file is saved instead of saying nothing. The desktop is asked
// first, from its own lists (DesktopTypes), so the answer comes at once and the
// window never waits on a program. The help menu, the main window's list
// outputs and the settlement's result list use it.

#include "display/print/Opener.h"
#include "ledger/AccessHelp.h"

#include <functional>

namespace ost {

class DesktopLauncher : public Launcher {
public:
    // The desktop entry of the program that shows files of a MIME type, "" when none.
    using TypeQuery = std::function<QString(const QString& mimeType)>;

    // toolFolder holds xdg-open; empty, it is looked for on the PATH. Without
    // a query the desktop's own lists answer (programForType).
    explicit DesktopLauncher(QString toolFolder = QString(), TypeQuery query = {});

    // An address other than a file opens with the desktop's program for it. A
    // file opens with the program the desktop names for its type; false, with
    // nothing started, when the desktop names none that can show it.
    bool openUrl(const QUrl& url) override;
    bool startProgram(const QString& program) override;
    QString findProgram(const QString& name) override;

private:
    QString toolFolder_;
    TypeQuery query_;
};

// The launcher the help menu uses unless it is given another.
Launcher& desktopLauncher();

// Opens written workbooks and documents with the desktop's program for them.
Opener desktopOpener();

} // namespace ost
