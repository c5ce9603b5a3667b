#include "app/PeakMemory.h"

#include <QByteArray>
#include <QFile>

namespace ost {

namespace {

// A figure in KiB of /proc/self/status ("VmHWM:", "VmRSS:"), 0 where unknown.
long statusKiB(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}

} // namespace

long peakResidentKiB() { return statusKiB("VmHWM:"); }

long residentKiB() { return statusKiB("VmRSS:"); }

} // namespace ost
