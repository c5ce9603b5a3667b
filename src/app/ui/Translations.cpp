#include "app/ui/Translations.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QTranslator>

namespace ost {

bool installQtTranslations(QCoreApplication& app)
{
    auto* qt = new QTranslator(&app);
    if (!qt->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    return QCoreApplication::installTranslator(qt);
}

QFileDialog* makeWorkbookDialog(QWidget* parent, const QString& folder)
{
    auto* dialog = new QFileDialog(parent, QStringLiteral("选择要导入的下注数据表格"), folder,
                                   QStringLiteral("Excel 表格 (*.xlsx)"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return dialog;
}

QString chooseWorkbook(QWidget* parent, const QString& folder)
{
    QFileDialog* dialog = makeWorkbookDialog(parent, folder);
    const bool chosen = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
    const QString path = chosen ? dialog->selectedFiles().constFirst() : QString();
    delete dialog;
    return path;
}

} // namespace ost
