#include "app/ui/Translations.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QTreeView>

namespace ost {

namespace {

// The column of the file dialog's list that holds the time a file was changed.
constexpr int kModifiedColumn = 3;

// The file dialog's list with its times written in the default locale (the
// toolkit writes them in the machine's).
class LocalDatesModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == kModifiedColumn) {
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
                return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Every column of the list as wide as its widest text, once the folder is read.
void widenColumnsToContents(QFileDialog* dialog)
{
    auto* files = dialog->findChild<QFileSystemModel*>();
    auto* list = dialog->findChild<QTreeView*>();
    if (!files || !list)
        return;
    QObject::connect(files, &QFileSystemModel::directoryLoaded, list, [list] {
        for (int c = 0; c < list->header()->count(); ++c)
            list->resizeColumnToContents(c);
    });
}

} // namespace

void useChineseLocale() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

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
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setViewMode(QFileDialog::Detail);
    dialog->setProxyModel(new LocalDatesModel(dialog));
    widenColumnsToContents(dialog);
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
