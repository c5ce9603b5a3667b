// The toolkit's own dialogs and menus speak Chinese once Qt's catalogue is
// installed: the import's file dialog and a text box's context menu show no
// English word.

#include "app/ui/Translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>
#include <memory>

using namespace ost;

namespace {

class ChineseDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!installQtTranslations(*qApp))
            GTEST_SKIP() << "Qt's Chinese translations (qtbase_zh_CN.qm) are not installed in "
                         << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString()
                         << ": install the package qt6-translations-l10n (scripts/setup.sh does)";
    }
    void TearDown() override
    {
        // The other tests of this program see the toolkit as it was.
        for (QTranslator* t : qApp->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly)) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }

    // The English words of a text shown to the operator: runs of two or more
    // Latin letters, but for the shortcut after a tab and the file type.
    static QStringList englishWords(const QString& shown)
    {
        QString text = shown.section(u'\t', 0, 0);
        text.remove(QStringLiteral("Excel")).remove(QStringLiteral("xlsx"));
        QStringList words;
        static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
        for (auto it = word.globalMatch(text); it.hasNext();)
            words << it.next().captured();
        return words;
    }
    void expectChinese(const QString& what, const QString& shown)
    {
        EXPECT_TRUE(englishWords(shown).isEmpty()) << what.toStdString() << ": " << shown.toStdString();
    }
};

} // namespace

TEST_F(ChineseDialogs, TheImportFileDialogShowsNoEnglishWord)
{
    QTemporaryDir folder;
    std::unique_ptr<QFileDialog> dialog(makeWorkbookDialog(nullptr, folder.path()));
    dialog->setOption(QFileDialog::DontUseNativeDialog); // the toolkit's own dialog, as without a desktop theme
    dialog->show();
    QCoreApplication::processEvents();

    expectChinese("caption", dialog->windowTitle());
    EXPECT_FALSE(dialog->windowTitle().isEmpty());
    int texts = 0;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        expectChinese("label", label->text());
        ++texts;
    }
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (!button->isVisible())
            continue;
        expectChinese("button", button->text());
        expectChinese("tip of " + button->objectName(), button->toolTip());
        ++texts;
    }
    for (QHeaderView* header : dialog->findChildren<QHeaderView*>()) {
        if (!header->model())
            continue;
        for (int c = 0; c < header->count(); ++c)
            expectChinese("column", header->model()->headerData(c, Qt::Horizontal).toString());
    }
    EXPECT_GE(texts, 6); // "查看：", "文件名称：", the file types, Open, Cancel, the tool buttons
}

TEST_F(ChineseDialogs, ATextBoxContextMenuShowsNoEnglishWord)
{
    QLineEdit box(QStringLiteral("张三 100"));
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    int items = 0;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        expectChinese("menu item", action->text());
        ++items;
    }
    EXPECT_GE(items, 6); // undo, redo, cut, copy, paste, delete, select all
}
