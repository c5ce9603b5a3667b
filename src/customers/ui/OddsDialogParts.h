#pragma once
// What the odds dialogs share: their buttons, which never act on Enter (Enter
// belongs to the grid's edit box), and the note under the grid.

#include <QString>
#include <initializer_list>

class QBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace ost {

// A push button that is never the dialog's default button.
QPushButton* oddsDialogButton(QWidget* dialog, const QString& caption, const char* objectName);

// "注：赔率包含下注本金"
QLabel* stakeNote(QWidget* dialog);

// A row of buttons at the right.
QBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);

} // namespace ost
