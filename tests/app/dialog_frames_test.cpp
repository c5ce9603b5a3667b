// Every dialog of the program, opened as the program opens it, has a frame with
// a close button and no minimise, maximise or help button, on the widget and
// on the native window the window manager reads.
#include "LedgerFixture.h"
#include "ledger/FakeLauncher.h"
#include "app/ui/AboutDialog.h"
#include "app/ui/LoginDialog.h"
#include "app/ui/Translations.h"
#include "customers/ui/CusAddDialog.h"
#include "customers/ui/CusEditDialog.h"
#include "customers/ui/DefEditDialog.h"
#include "entry/zodiac/ui/ZodiacPickerDialog.h"
#include "entry/zuhe/ui/ZuheDialog.h"
#include "exchange/ui/ImportProgressDialog.h"
#include "settlement/ui/frmLshm.h"
#include "settlement/ui/frmYingKui.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace ost;
using namespace ost::test;

namespace {
// Owns everything the dialogs are made from: a ledger, a launcher, a plain widget that parents
// them as the main window would, a zodiac picker and the import's progress reporter. Each member
// lives for the whole test, so every dialog made from them can keep pointers to them.
struct DialogFrames : ::testing::Test {
    LedgerFixture f;
    FakeLauncher launcher;
    QWidget mainWindow;
    ZodiacPicker picker{f.ledger, ZodiacPicker::Kind::DuoXiao, 4};
    // Declared after mainWindow, so its parent already exists when it is built. Members are
    // destroyed in reverse order, so it also goes before its parent.
    ImportProgressDialog progress{&mainWindow};
};

// A dialog, made as the command that opens it makes it.
struct Opening {
    const char* name;
    // Builds the dialog from the fixture and hands the caller sole ownership; name labels the
    // failures through SCOPED_TRACE.
    std::function<std::unique_ptr<QWidget>(DialogFrames&)> open;
};

// Returns the concrete dialog as a QWidget pointer, so every entry's lambda has the one return
// type the std::function needs.
template <class T, class... Args>
std::unique_ptr<QWidget> made(Args&&... args)
{
    return std::make_unique<T>(std::forward<Args>(args)...);
}

const std::vector<Opening>& openings()
{
    // Built once, on the first call. The lambdas capture nothing and take the fixture by
    // reference, so the table stays usable across test instances. Every entry but the start-up
    // warning passes mainWindow as parent; that one is checked as a top-level without a parent.
    static const std::vector<Opening> table = {
        {"login", [](DialogFrames& t) { return made<LoginDialog>(t.f.ledger, &t.mainWindow); }},
        {"about", [](DialogFrames& t) { return made<AboutDialog>(t.f.ledger, t.launcher, &t.mainWindow); }},
        {"customer add", [](DialogFrames& t) { return made<CusAddDialog>(t.f.ledger, &t.mainWindow); }},
        {"customer edit", [](DialogFrames& t) { return made<CusEditDialog>(t.f.ledger, &t.mainWindow); }},
        {"default odds", [](DialogFrames& t) { return made<DefEditDialog>(t.f.ledger, &t.mainWindow); }},
        {"zodiac picker", [](DialogFrames& t) { return made<ZodiacPickerDialog>(t.picker, &t.mainWindow); }},
        {"number picker",
         [](DialogFrames& t) { return made<ZuheDialog>(false, std::array<QString, 13>{}, &t.mainWindow); }},
        {"draw entry", [](DialogFrames& t) { return made<frmLshm>(t.f.ledger, &t.mainWindow); }},
        {"history", [](DialogFrames& t) { return made<frmYingKui>(t.f.ledger, frmYingKui::Rows::Customer, &t.mainWindow); }},
        {"history editor", [](DialogFrames& t) { return made<frmYingKuiEdit>(t.f.ledger, &t.mainWindow); }},
        {"workbook chooser",
         [](DialogFrames& t) { return std::unique_ptr<QWidget>(makeWorkbookDialog(&t.mainWindow, QString())); }},
        {"start-up warning",
         [](DialogFrames&) { return made<QMessageBox>(QMessageBox::Warning, "Ostrevan", "refused"); }},
        {"message", [](DialogFrames& t) {
             return made<QMessageBox>(QMessageBox::Information, "t", "m", QMessageBox::Ok, &t.mainWindow);
         }},
        {"input", [](DialogFrames& t) { return made<QInputDialog>(&t.mainWindow); }},
    };
    return table;
}

void expectOnlyACloseButton(Qt::WindowFlags flags)
{
    // The masked type must be exactly Qt::Dialog, so a Window, Tool or Sheet type fails here even
    // with the right buttons. CustomizeWindowHint must be set, since without it the window
    // manager's default decorations apply whatever the button hints say.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
}

// show() creates the native window, so windowHandle() is only non-null after it. The widget's
// flags and the QWindow's flags are checked separately, because both must carry the same hints. A
// failed ASSERT_NE returns from this helper only, so the loop goes on to the next dialog.
void expectShownWithOnlyACloseButton(QWidget* dialog)
{
    dialog->show();
    ASSERT_NE(dialog->windowHandle(), nullptr);
    expectOnlyACloseButton(dialog->windowFlags());
    {
        SCOPED_TRACE("native window");
        expectOnlyACloseButton(dialog->windowHandle()->flags());
    }
    // Closes before the next dialog of the loop is made; the caller's unique_ptr then deletes it.
    dialog->close();
}
} // namespace

TEST_F(DialogFrames, EveryDialogHasOnlyACloseButton)
{
    for (const Opening& o : openings()) {
        SCOPED_TRACE(o.name);
        const std::unique_ptr<QWidget> dialog = o.open(*this);
        expectShownWithOnlyACloseButton(dialog.get());
    }
    // The import's progress dialog is made at the import's first report.
    SCOPED_TRACE("import progress");
    // A report of 0 of 10 steps makes the dialog. Before it, dialog() has nothing to check.
    progress.progress(0, 10);
    ASSERT_NE(progress.dialog(), nullptr);
    expectShownWithOnlyACloseButton(progress.dialog());
}
