/*
 * Shows the Prompter's questions and messages as Qt modal boxes owned by owner(). inputBox asks
 * for a line of text, masked for Echo::Secret. message shows a box with one 确定 button, and confirm
 * shows 确定 and 取消. Each box is made wide enough for its whole title before it runs.
 */
#include "app/ui/DialogPrompter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace ost {

namespace {
// MsgIcon::None, and any value the switch does not name, falls through to NoIcon.
QMessageBox::Icon toIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}
// The title bar shows the whole title: the box is at least as wide as the
// title in the title bar's font (taken a little larger and bold), with room for
// the window's icon and its buttons beside it.
int titleWidth(const QString& title)
{
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    return QFontMetrics(font).horizontalAdvance(title) + 160;
}

void fitTitle(QMessageBox& box)
{
    // QMessageBox lays itself out in a grid. A zero-height spacer row spanning every column sets
    // the box's least width. Under any other layout the box is left as it is.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

// The owner is the open modal window first, then the active window, and only then the window given
// at construction, which may be null.
QWidget* DialogPrompter::owner() const
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return parent_;
}

std::optional<QString> DialogPrompter::inputBox(const QString& prompt, const QString& title,
                                                const QString& defaultText, Echo echo)
{
    QInputDialog dlg(owner());
    dlg.setWindowTitle(title);
    dlg.setLabelText(prompt);
    dlg.setTextValue(defaultText);
    dlg.setTextEchoMode(echo == Echo::Secret ? QLineEdit::Password : QLineEdit::Normal);
    dlg.setOkButtonText(QStringLiteral("确定"));
    dlg.setCancelButtonText(QStringLiteral("取消"));
    dlg.setMinimumWidth(titleWidth(title));
    // Cancel, Esc or the close box give nullopt. An accepted empty field returns an empty string,
    // so callers can tell it from cancelling.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}

void DialogPrompter::message(const QString& text, const QString& title, MsgIcon icon)
{
    QMessageBox box(toIcon(icon), title, text, QMessageBox::Ok, owner());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    fitTitle(box);
    box.exec();
}

bool DialogPrompter::confirm(const QString& text, const QString& title, MsgIcon icon)
{
    QMessageBox box(toIcon(icon), title, text, QMessageBox::Ok | QMessageBox::Cancel, owner());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    fitTitle(box);
    // Only the 确定 button counts as yes. Cancel, Esc and the close box all return false.
    return box.exec() == QMessageBox::Ok;
}

} // namespace ost
