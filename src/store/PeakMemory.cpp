#include "store/PeakMemory.h"

#include <QByteArray>
#include <QFile>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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

void keepResidentSetFlat()
{
#if defined(__GLIBC__)
    // A fixed M_TRIM_THRESHOLD also fixes M_MMAP_THRESHOLD, above which a block
    // is mmap'ed on its own (128 KiB): without it malloc raises both after each
    // large block it frees, which is how a burst's memory stays behind.
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

long peakResidentKiB() { return statusKiB("VmHWM:"); }

long residentKiB() { return statusKiB("VmRSS:"); }

} // namespace ost
