#pragma once
// The desktop's way to open addresses and start programs.

#include "display/print/Opener.h"
#include "ledger/AccessHelp.h"

namespace ost {

class DesktopLauncher : public Launcher {
public:
    bool openUrl(const QUrl& url) override;
    bool startProgram(const QString& program) override;
    QString findProgram(const QString& name) override;
};

// The launcher the help menu uses unless it is given another.
Launcher& desktopLauncher();

// Opens written workbooks and documents with the desktop's program for them.
Opener desktopOpener();

} // namespace ost
