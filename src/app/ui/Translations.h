#pragma once
// The toolkit's own texts in Chinese: the file dialog, the text boxes' context
// menus and the other dialogs Qt builds itself come from Qt's zh_CN catalogue,
// installed with Qt's translations (scripts/setup.sh installs them). The window
// texts of this program are Chinese in the code. The application's default
// locale is Chinese too, for the dates and numbers Qt writes. Also the import's
// file dialog, whose title and filter are this program's own Chinese texts.

class QCoreApplication;
class QFileDialog;
class QString;
class QWidget;

namespace ost {

// Makes Chinese (China) the application's default locale: the dates, times and
// numbers the toolkit writes itself, in the file dialog too, read as Chinese
// whatever the machine's language.
void useChineseLocale();

// Loads Qt's zh_CN catalogue from Qt's translations folder and installs it on
// the application; false (the toolkit's texts stay English) when it is missing.
bool installQtTranslations(QCoreApplication& app);

// The file dialog of "下注数据从EXCEL导入(&I)": a workbook to open, in the folder.
// The toolkit's own dialog: its dates are written in the default locale, and its
// columns widen to their contents once the folder is read.
QFileDialog* makeWorkbookDialog(QWidget* parent, const QString& folder);

// Shows that dialog; the chosen path, "" when cancelled.
QString chooseWorkbook(QWidget* parent, const QString& folder);

} // namespace ost
