/*
 * Builds the program's about box from texts that aboutTexts derives from the ledger's settings.
 * The box has an icon on the left, a column of labels in the middle, and OK and system-information
 * buttons on the right. The texts are read once, while the box is built. The system-information
 * button reaches the settings, launcher and prompter only when clicked.
 */
#include "app/ui/AboutDialog.h"

#include "ledger/AccessHelp.h"
#include "coordinator/Ledger.h"
#include "store/Store.h"
#include "widgets/ui/WindowPlacement.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace ost {

namespace {
// Each label is word-wrapped and given an object name, which findChild and style sheets can match.
QLabel* label(const QString& text, const char* name, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    return l;
}
} // namespace

AboutDialog::AboutDialog(Ledger& ledger, Launcher& launcher, QWidget* parent)
    : QDialog(parent), ledger_(ledger), launcher_(launcher)
{
    const AboutTexts t = aboutTexts(ledger_.settings());
    setWindowTitle(t.caption);

    auto* picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    // Without an application window icon, the style's information icon is shown instead, at 48 by
    // 48.
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    picIcon->setPixmap(icon.pixmap(48, 48));
    picIcon->setAlignment(Qt::AlignTop);

    lblTitle_ = label(t.title, "lblTitle", this);
    QFont big = lblTitle_->font();
    // The title is bold at 1.5 times the label's own point size, so 9 pt becomes 13.5 pt.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    lblTitle_->setFont(big);
    lblVersion_ = label(t.version, "lblVersion", this);
    lblDescription_ = label(t.description, "lblDescription", this);
    auto* lblContact = label(t.contact, "lblContact", this);
    auto* lblHome = label(t.homePage, "lblHome", this);
    auto* lblWarning = label(t.warning, "lblWarning", this);
    lblDataFolder_ = label(QStringLiteral("数据文件夹：")
                               + QDir::toNativeSeparators(ledger_.store().folder()),
                           "lblDataFolder", this);
    // The label is selectable with the mouse so the folder path can be copied. The path is shown
    // with the platform's own separators.
    lblDataFolder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblWarning->setStyleSheet(QStringLiteral("color: #C00000;"));

    cmdOK_ = new QPushButton(QStringLiteral("确定"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, it is pressed by Enter anywhere in the dialog.
    cmdOK_->setDefault(true);
    cmdSysInfo_ = new QPushButton(QStringLiteral("系统信息(&S)..."), this);
    cmdSysInfo_->setObjectName(QStringLiteral("cmdSysInfo"));

    auto* text = new QVBoxLayout;
    text->addWidget(lblTitle_);
    text->addWidget(lblVersion_);
    text->addWidget(lblDescription_);
    text->addSpacing(8);
    text->addWidget(lblContact);
    text->addWidget(lblHome);
    text->addWidget(lblDataFolder_);
    text->addSpacing(8);
    text->addWidget(lblWarning);
    auto* top = new QHBoxLayout;
    top->addWidget(picIcon);
    top->addLayout(text, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdSysInfo_);
    buttons->addStretch();
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The dialog takes its layout's size and cannot be resized. The description is wrapped at a
    // fixed 320 pixels rather than at a width taken from its size hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    lblDescription_->setFixedWidth(320);

    // "确定" closes the box; Esc does the same.
    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
    // The settings are read again on each click, not taken from the texts read when the box was
    // built.
    connect(cmdSysInfo_, &QPushButton::clicked, this,
            [this] { StartSysInfo(ledger_.settings(), launcher_, ledger_.prompter()); });
    centreOnScreen(this);
}

} // namespace ost
