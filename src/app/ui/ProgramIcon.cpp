/*
 * Builds one application icon from the bundled pictures at seven sizes and sets it on the
 * application.
 */
#include "app/ui/ProgramIcon.h"

#include <QApplication>

namespace ost {

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/ostrevan-%1.png").arg(size), QSize(size, size));
    return icon;
}

void setProgramIcon(QApplication& app) { app.setWindowIcon(programIcon()); }

} // namespace ost
