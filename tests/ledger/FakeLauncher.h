#pragma once
// A Launcher that starts nothing and records what it was asked to open.

#include "ledger/AccessHelp.h"

#include <QHash>
#include <vector>

namespace ost::test {

class FakeLauncher : public Launcher {
public:
    std::vector<QUrl> opened;
    QStringList started;
    QHash<QString, QString> onPath; // program name -> full path
    bool openSucceeds = true;
    bool startSucceeds = true;

    bool openUrl(const QUrl& url) override
    {
        opened.push_back(url);
        return openSucceeds;
    }
    bool startProgram(const QString& program) override
    {
        if (!startSucceeds)
            return false;
        started << program;
        return true;
    }
    QString findProgram(const QString& name) override { return onPath.value(name); }
};

} // namespace ost::test
