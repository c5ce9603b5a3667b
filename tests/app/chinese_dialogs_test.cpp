// The toolkit's own dialogs and menus speak Chinese once Qt's catalogue is
// installed: the import's file dialog and a text box's context menu show no
// English word.

#include "app/ui/Translations.h"

#include <QAbstractButton>
#include <QLocale>
#include <QTreeView>
#include <QTest>
#include <QFile>
#include <QDateTime>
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

// The import's file dialog writes a file's time as a Chinese date, the
// application's default locale, whatever the machine's language, and every
// column is as wide as its texts.
TEST(WorkbookDialog, ChineseDatesInColumnsWideEnough)
{
    const QLocale before;
    useChineseLocale();
    QTemporaryDir folder;
    const QString name = QStringLiteral("二〇二四年五月一日全体客户下注数据备份.xlsx");
    {
        QFile book(folder.filePath(name));
        ASSERT_TRUE(book.open(QIODevice::WriteOnly));
        book.write("PK");
        book.flush(); // written before the time is set, so the time stays
        ASSERT_TRUE(book.setFileTime(QDateTime(QDate(2024, 5, 1), QTime(9, 30)), QFileDevice::FileModificationTime));
    }
    std::unique_ptr<QFileDialog> dialog(makeWorkbookDialog(nullptr, folder.path()));
    dialog->show();
    auto* list = dialog->findChild<QTreeView*>();
    ASSERT_NE(list, nullptr);
    const auto row = [&] { return list->model()->index(0, 0, list->rootIndex()); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return row().isValid() && row().data().toString() == name; }, 5000));
    QTest::qWait(50); // the columns widen once the folder is read
    EXPECT_EQ(row().siblingAtColumn(3).data().toString(), "2024/5/1 09:30");
    const QAbstractItemView* items = list; // the size hints are public here
    for (int c = 0; c < list->header()->count(); ++c)
        EXPECT_GE(list->columnWidth(c), items->sizeHintForColumn(c)) << c;
    QLocale::setDefault(before);
}
