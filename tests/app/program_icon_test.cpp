// Every window carries the program's icon, built into the program at the sizes
// a desktop asks for, not the toolkit's generic one.

#include "app/ui/ProgramIcon.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMessageBox>
#include <gtest/gtest.h>

using namespace ost;

TEST(ProgramIcon, EveryWindowCarriesIt)
{
    const QIcon icon = programIcon();
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QImage picture = icon.pixmap(QSize(size, size)).toImage();
        ASSERT_EQ(picture.size(), QSize(size, size)) << size;
        EXPECT_GT(qAlpha(picture.pixel(size / 2, size / 2)), 0) << size; // drawn, not empty
    }
    const QIcon before = QApplication::windowIcon();
    setProgramIcon(*qApp);
    QDialog dialog;
    QMessageBox box;
    for (const QWidget* w : {static_cast<const QWidget*>(&dialog), static_cast<const QWidget*>(&box)})
        EXPECT_EQ(w->windowIcon().pixmap(32).toImage(), icon.pixmap(32).toImage());
    QApplication::setWindowIcon(before);
}
