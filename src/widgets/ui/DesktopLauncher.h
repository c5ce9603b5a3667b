#pragma once
// The desktop's way to open addresses and files and start programs. A written
// file counts as opened only when the desktop names a program for its type
// (xdg-mime) and xdg-open starts: with none, the caller tells the operator where
// the file is saved instead of saying nothing. The help menu, the main window's
// list outputs and the settlement's result list use it.

#include "display/print/Opener.h"
#include "ledger/AccessHelp.h"

#include <optional>

namespace ost {

class DesktopLauncher : public Launcher {
public:
    // toolFolder holds xdg-mime and xdg-open; empty, they are looked for on the PATH.
    explicit DesktopLauncher(QString toolFolder = QString());

    // An address other than a file opens with the desktop's program for it. A
    // file opens with the program the desktop names for its type; false when
    // it names none or names one no longer installed.
    bool openUrl(const QUrl& url) override;
    bool startProgram(const QString& program) override;
    QString findProgram(const QString& name) override;

    // How long the desktop may take to name the program for a type.
    static constexpr int kQueryMs = 5000;

private:
    QString tool(const QString& name) const;
    // The desktop entry of the program for the file's type ("" when none), or
    // nothing when the desktop cannot be asked.
    std::optional<QString> defaultProgramFor(const QString& path) const;

    QString toolFolder_;
};

// The launcher the help menu uses unless it is given another.
Launcher& desktopLauncher();

// Opens written workbooks and documents with the desktop's program for them.
Opener desktopOpener();

} // namespace ost
