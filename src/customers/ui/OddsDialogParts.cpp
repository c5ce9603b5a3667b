/*
 * Small builders shared by the odds dialogs; the buttons and the label are parented to the dialog,
 * and the layout is handed to the caller to add.
 */
#include "customers/ui/OddsDialogParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace ost {

QPushButton* oddsDialogButton(QWidget* dialog, const QString& caption, const char* objectName)
{
    auto* b = new QPushButton(caption, dialog);
    b->setObjectName(QString::fromLatin1(objectName));
    // With both flags off, Enter pressed in the dialog never clicks this button, which leaves
    // Enter to the grid's edit box.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QLabel* stakeNote(QWidget* dialog)
{
    auto* label = new QLabel(QStringLiteral("注：赔率包含下注本金"), dialog);
    label->setObjectName(QStringLiteral("Label3"));
    return label;
}

QBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (auto* b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace ost
