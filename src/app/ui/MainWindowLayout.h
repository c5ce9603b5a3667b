#pragma once
// What the two files that lay out the main window share (MainWindowLayout.cpp,
// MainWindowPanels.cpp): a control's background, the names of indexed controls,
// the two-digit number captions and the tips of the "每码" and "集合散列" boxes
// of the entry frame and the fill-in sheet. Only those two files include it.

#include <QColor>
#include <QString>

class QWidget;

namespace ost {

// The background of a label, box or picture (buttons paint theirs in the button role).
void setBack(QWidget* w, const QColor& c);

// A number as two digits: "01" .. "49".
QString two(int n);

// The name of control i of an indexed set: "name_i".
QString indexed(const QString& name, int i);

extern const QString kMeimaTip;
extern const QString kSanlieTip;

} // namespace ost
