#include "LedgerFixture.h"
#include "OddFiles.h"
#include "OrdinaryUser.h"
#include "entry/Board.h"
#include "ledger/Access.h"
#include "ledger/Passwords.h"
#include "store/Db.h"
#include "store/PendingFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace ost;
using namespace ost::test;

TEST(StartUp, NoSettingsGivesEveryDefault)
{
    LedgerFixture f;
    ASSERT_TRUE(f.storeOpened);
    ASSERT_TRUE(f.startUp());
    const AppState& s = f.state;
    EXPECT_TRUE(s.bolIgn49);
    EXPECT_TRUE(s.bolSxRHm);
    EXPECT_TRUE(s.bolSzty);
    EXPECT_EQ(s.Year, QDate::currentDate().year());
    EXPECT_EQ(s.XianE, 50000);
    EXPECT_EQ(s.PtXianE, 50000);
    EXPECT_EQ(s.PtlXianE, 50000);
    EXPECT_EQ(s.XianEPer, 500);
    EXPECT_EQ(s.WsBsDxds, 5);
    EXPECT_EQ(s.WsDxds, 5);
    EXPECT_EQ(s.WsMa, 5);
    EXPECT_EQ(s.WsSx, 5);
    EXPECT_EQ(s.TzJq, 0);
    EXPECT_EQ(s.JqFormat, "0");
    EXPECT_TRUE(s.CusName.isEmpty());
    EXPECT_TRUE(s.customers.isEmpty());
    EXPECT_EQ(s.odds, OddsSet::defaults());
    EXPECT_TRUE(s.adimReadable);
    EXPECT_TRUE(s.AdimPsw.isEmpty());
    EXPECT_FALSE(s.loginRequired);
    EXPECT_FALSE(s.bolCustomView);
}

TEST(StartUp, StoredValuesAndUnreadableOnes)
{
    LedgerFixture f;
    f.setSetting("Tumvec", "Custom", "XianE", "abc");
    f.setSetting("Tumvec", "Custom", "tzjq", "1");
    f.setSetting("Tumvec", "Custom", "XianEPer", "12.5");
    f.setSetting("Tumvec", "Custom", "Year", "2000");
    f.setSetting("Qelvar", "Ign49", "Default", "False");
    f.setSetting("Qelvar", "SXRHM", "Default", "maybe"); // neither a word nor a number: stays off
    f.setSetting("Qelvar", "Szty", "Default", "0");
    ASSERT_TRUE(f.startUp());
    EXPECT_EQ(f.state.XianE, 0);
    EXPECT_EQ(f.state.XianEPer, 12);
    EXPECT_EQ(f.state.TzJq, 1);
    EXPECT_EQ(f.state.JqFormat, "0.0");
    EXPECT_FALSE(f.state.bolIgn49);
    EXPECT_FALSE(f.state.bolSxRHm);
    EXPECT_FALSE(f.state.bolSzty);
    EXPECT_EQ(f.state.SxName[1], "龙");
    EXPECT_EQ(f.state.SxName[12], "蛇");
}

TEST(StartUp, PrecisionOutsideItsRangeStillFormats)
{
    LedgerFixture f;
    f.setSetting("Tumvec", "Custom", "TzJq", "5");
    ASSERT_TRUE(f.startUp());
    EXPECT_EQ(f.state.TzJq, 5);
    EXPECT_EQ(f.state.JqFormat, "0");
}

TEST(StartUp, FirstCustomerBecomesCurrentWithHisOdds)
{
    LedgerFixture f;
    for (const char* n : {"A", "B", "C"})
        appendRow(f.store.main(), "Custom", {{"Name", n}});
    f.setSetting("Tumvec", "A", "TmPeilv", "4100");
    f.setSetting("Tumvec", "B", "TmPeilv", "4200");
    ASSERT_TRUE(f.startUp());
    EXPECT_EQ(f.state.customers, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(f.state.CusName, "A");
    EXPECT_EQ(f.state.odds.TmPeilv(), 4100);
}

TEST(StartUp, LoginIsAskedOnlyWhenOperatorsAreRegistered)
{
    LedgerFixture f;
    int asked = 0;
    EXPECT_TRUE(f.ledger.startUp([&] { ++asked; return false; }));
    EXPECT_EQ(asked, 0);

    appendRow(f.store.proc(), "User", {{"Name", "op"}});
    AppState fresh;
    Ledger again(fresh, f.store, f.settings, f.prompter);
    EXPECT_FALSE(again.startUp([&] { ++asked; return false; }));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(fresh.loginRequired);
    EXPECT_TRUE(again.startUp([&] { ++asked; return true; }));
}

TEST(StartUp, StoredSuperAdministratorPasswordIsKeptAsItsHash)
{
    LedgerFixture f;
    const QString hash = hashPassword("Secret");
    ASSERT_FALSE(hash.isEmpty());
    exec(f.store.ureg(), "UPDATE Adim SET Password = ?", {hash});
    ASSERT_TRUE(f.startUp());
    EXPECT_EQ(f.state.AdimPsw, hash);
    EXPECT_TRUE(verifyPassword(f.state.AdimPsw, "Secret"));
    EXPECT_FALSE(verifyPassword(f.state.AdimPsw, "secret"));
    EXPECT_FALSE(verifyPassword(f.state.AdimPsw, "Secret "));
}

// A data folder the program cannot write is told at start-up, before anything
// else, not when the first posting fails: by its name, why and all it stops,
// the postings and every other command that stores, and the password and the
// operators (Ureg lies in the same folder).
TEST(StartUp, AReadOnlyDataFolderIsToldAtOnceWithAllItStops)
{
    QTemporaryDir writable;
    EXPECT_EQ(Store::folderRefusal(writable.path()), 0);
    EXPECT_TRUE(QDir(writable.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()); // the probe is gone
    EXPECT_NE(Store::folderRefusal("/proc"), 0); // read-only even for root

    LedgerFixture f;
    ASSERT_TRUE(f.store.readOnlyText().isEmpty());
    ASSERT_TRUE(f.startUp());
    EXPECT_TRUE(f.prompter.messages.empty());

    // The same files, in a folder that takes no new files.
    Store readOnly(f.data.path(), [](const QString&) { return EACCES; });
    ASSERT_TRUE(readOnly.open()) << readOnly.error().toStdString();
    AppState state;
    FakePrompter prompter;
    Ledger ledger(state, readOnly, f.settings, prompter);
    EXPECT_TRUE(ledger.startUp([] { return false; }));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "数据文件");
    EXPECT_EQ(prompter.messages[0].text,
              "数据文件夹“" + QDir::toNativeSeparators(f.data.path())
                  + "”是只读的（本程序没有写入它的权限），其中的数据文件都无法写入："
                    "不能下注、抛售，也不能删除或修改投注、添加或删除客户、结算、导入或删除盈亏纪录；"
                    "不能修改超级系统管理员密码，也不能添加或删除操作员。请给这个文件夹加上写入权限，然后重新启动程序。");
}

// A ledger file that is read-only to an ordinary user, in a data folder the
// user may write, is told at start-up by its own name, not as a read-only
// folder, with what it stops, and stops only that: a read-only Galdorn.db the
// postings, a read-only Ureg the super-administrator password and the
// operators; a read-only dbProc.db, which is only read, nothing, and is not
// told. Each is tried with a posting and a new password after the start.
TEST(StartUp, AReadOnlyLedgerFileIsToldByItsNameAndWhatItStops)
{
    const struct {
        const char* file;
        const char* told; // at start-up, after the file's name
        const char* then; // the password's message and the journal's rows
    } cases[] = {
        {"Galdorn.db", "：不能下注、抛售，也不能删除或修改投注、添加或删除客户、结算、导入或删除盈亏纪录。",
         "设置成功: 恭喜！新密码设置成功\n0 journal rows"},
        {"Ureg", "：不能修改超级系统管理员密码，也不能添加或删除操作员。", "设置失败: 新密码设置失败\n\n"
         "数据文件“%1”是只读的（本程序没有写入它的权限）。请给这个文件加上写入权限，然后重新启动程序。\n1 journal rows"},
        {"dbProc.db", nullptr, "设置成功: 恭喜！新密码设置成功\n1 journal rows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        LedgerFixture f;
        ASSERT_TRUE(appendRow(f.store.main(), "Custom", {{"Name", "张三"}}));
        const QString file = f.store.pathOf(QString::fromLatin1(c.file));
        for (const QString& name : QDir(f.data.path()).entryList(QDir::Files))
            ASSERT_TRUE(rights(f.data.filePath(name), f.data.filePath(name) == file ? 0444 : 0666));
        ASSERT_TRUE(openToAll(f.data.path()) && openToAll(f.config.path()));
        const auto said = inChild([&] {
            if (!becomeOrdinaryUser())
                return std::string("still root");
            if (!f.store.open() || !f.startUp())
                return ("not started: " + f.store.error()).toStdString();
            QStringList out;
            for (const auto& m : f.prompter.messages)
                out << m.title + ": " + m.text;
            f.prompter.messages.clear();
            entryLoad(f.st);
            lblNumMouseUp(f.ledger, 7, Qt::LeftButton);
            cmdNumOKClick(f.ledger, "100");
            f.prompter.messages.clear(); // what a failed posting says is told elsewhere
            f.prompter.answers = {QString("新密码"), QString("新密码")};
            changeSuperAdminPassword(f.ledger);
            for (const auto& m : f.prompter.messages)
                out << m.title + ": " + m.text;
            out << QString::number(f.count("XiaZu")) + " journal rows";
            return out.join(u'\n').toStdString();
        });
        ASSERT_TRUE(said) << "the start-up failed";
        if (*said == "still root")
            GTEST_SKIP() << "a child process cannot become an ordinary user here";
        const QString named = "数据文件“" + QDir::toNativeSeparators(file) + "”是只读的（本程序没有写入它的权限）";
        const QString told = c.told ? "数据文件: " + named + QString::fromUtf8(c.told)
                                          + "请给这个文件加上写入权限，然后重新启动程序。\n"
                                    : QString();
        EXPECT_EQ(*said, (told + QString::fromUtf8(c.then).arg(QDir::toNativeSeparators(file))).toStdString());
    }
}

// A settings folder that is a link leading nowhere is told once at start-up,
// naming it and where it points; the program starts on the defaults, and a
// setting changed in a menu is refused with the same reason.
TEST(StartUp, ASettingsFolderThatIsALinkLeadingNowhereIsToldOnce)
{
    LedgerFiles files;
    const QString folder = files.config.filePath("Ostrevan");
    ASSERT_TRUE(odd::linkToNothing(folder));
    SettingsStore settings(folder);
    FakePrompter prompter;
    Ledger ledger(files.state, files.store, settings, prompter);
    ASSERT_TRUE(files.store.open());
    ASSERT_TRUE(ledger.startUp([] { return false; }));
    EXPECT_EQ(files.state.XianE, 50000);
    const QString why = "设置文件夹“" + QDir::toNativeSeparators(folder) + "”无法使用：它是一个链接，指向的“"
        + QDir::toNativeSeparators(odd::beside(folder, "missing")) + "”不存在";
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "设置文件");
    EXPECT_TRUE(prompter.messages[0].text.startsWith(why + "，")) << prompter.messages[0].text.toStdString();
    prompter.messages.clear();
    ledger.mnuJqwClick(1);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, why + "，程序不会改动它：设置没有保存。");
    EXPECT_EQ(files.state.TzJq, 0);
    EXPECT_EQ(whatStands(folder), "link to " + odd::beside(folder, "missing").toStdString() + ": nothing");
}

// A settings file too large to read is told at start-up, naming the file; the
// program starts on the defaults and leaves the file as it is.
TEST(StartUp, ASettingsFileTooLargeToReadIsTold)
{
    LedgerFixture f;
    const QString path = QDir(f.config.path()).filePath("Tumvec.ini");
    {
        QFile big(path);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write("[Custom]\nXianE=7\n;");
        ASSERT_TRUE(big.resize(qint64(50) << 20));
    }
    ASSERT_TRUE(f.startUp());
    EXPECT_EQ(f.state.XianE, 50000);
    ASSERT_EQ(f.prompter.messages.size(), 1u);
    EXPECT_EQ(f.prompter.messages[0].title, "设置文件");
    EXPECT_TRUE(f.prompter.messages[0].text.contains(QDir::toNativeSeparators(path)));
    EXPECT_EQ(QFileInfo(path).size(), qint64(50) << 20);
}

// A settings file that is not text the program reads (here with GBK section
// names) is told at start-up, naming the file and what it reads; the program
// starts on the defaults and leaves the file as it is.
TEST(StartUp, ASettingsFileThatIsNotTextIsTold)
{
    LedgerFixture f;
    const QString path = QDir(f.config.path()).filePath("Tumvec.ini");
    const QByteArray bytes = "[Custom]\nXianE=7\n[\xD5\xC5\xC8\xFD]\nTmPeilv=4321\n";
    {
        QFile gbk(path);
        ASSERT_TRUE(gbk.open(QIODevice::WriteOnly));
        ASSERT_EQ(gbk.write(bytes), bytes.size());
    }
    ASSERT_TRUE(f.startUp());
    EXPECT_EQ(f.state.XianE, 50000);
    ASSERT_EQ(f.prompter.messages.size(), 1u);
    EXPECT_EQ(f.prompter.messages[0].title, "设置文件");
    EXPECT_TRUE(f.prompter.messages[0].text.contains(QDir::toNativeSeparators(path)));
    EXPECT_TRUE(f.prompter.messages[0].text.contains("UTF-8")) << f.prompter.lastMessage().toStdString();
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
}

// A settings file that is no plain file (a named pipe, a socket, a device, a
// folder, a link to a device or a pipe, a link that leads nowhere) is told at
// start-up, in time (a pipe does not hold it), naming the file and what
// stands there (where a link points); the program starts on the defaults, a
// setting changed in that file is refused saying why, and what stands at the
// name stays as it was: no file is made where a link leads.
TEST(StartUp, ASettingsFileThatIsNoPlainFileIsToldAndLeftAsItIs)
{
    struct Case {
        const char* file;
        const char* setting; // changed after the start-up
    };
    const Case cases[] = {{"Tumvec.ini", "loss limit"}, {"Qelvar.ini", "switch 49"}};
    for (const OddFile& odd : oddFiles())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(odd.what) + " as " + c.file);
            LedgerFixture f;
            const QString path = QDir(f.config.path()).filePath(c.file);
            if (!made(odd, path))
                continue;
            const std::string before = whatStands(path);
            const auto said = inChild([&] {
                QStringList out{f.startUp() ? "started" : "ended", QString::number(f.state.XianE),
                                f.state.bolIgn49 ? "49 ignored" : "49 counted"};
                for (const auto& m : f.prompter.messages)
                    out << m.title + ": " + m.text;
                f.prompter.messages.clear();
                f.prompter.answers = {QStringLiteral("100")};
                if (QLatin1String(c.setting) == QLatin1String("loss limit"))
                    f.ledger.mnuMaxClick();
                else
                    f.ledger.mnuIgnoreClick();
                for (const auto& m : f.prompter.messages)
                    out << m.title + ": " + m.text;
                out << QString::number(f.state.XianE) << (f.state.bolIgn49 ? "49 ignored" : "49 counted");
                return out.join(u'\x1e').toStdString();
            });
            ASSERT_TRUE(said) << "the start-up waited on it, or failed";
            const QStringList told = QString::fromStdString(*said).split(u'\x1e');
            ASSERT_EQ(told.size(), 7) << *said;
            EXPECT_EQ(told.mid(0, 3), (QStringList{"started", "50000", "49 ignored"}));
            const QString where = "设置文件“" + QDir::toNativeSeparators(path) + "”无法";
            EXPECT_TRUE(told[3].startsWith("设置文件: " + where) && namesIt(told[3], odd, path)) << told[3].toStdString();
            EXPECT_TRUE(told[3].contains("本次按默认设置运行")) << told[3].toStdString();
            EXPECT_TRUE(told[4].startsWith("保存设置: " + where) && namesIt(told[4], odd, path)) << told[4].toStdString();
            EXPECT_TRUE(told[4].contains("设置没有保存")) << told[4].toStdString();
            EXPECT_EQ(told.mid(5), (QStringList{"50000", "49 ignored"}));
            EXPECT_EQ(whatStands(path), before);
        }
}

// Stake rows that cannot all be read are not passed over in silence: the
// figures would miss them.
TEST(StartUp, StakeRowsThatCannotBeReadAreTold)
{
    LedgerFixture f;
    ASSERT_TRUE(f.storeOpened);
    ASSERT_TRUE(exec(f.store.main(), QStringLiteral("DROP TABLE Daxiao")));
    ASSERT_TRUE(f.startUp());
    ASSERT_FALSE(f.prompter.messages.empty());
    EXPECT_EQ(f.prompter.messages.back().title, "数据文件");
    EXPECT_TRUE(f.prompter.lastMessage().contains("未能全部读出"));
    f.prompter.messages.clear();
    EXPECT_FALSE(f.ledger.reloadStakes());
    EXPECT_EQ(f.prompter.messages.size(), 1u);
}

// A ledger damaged beyond its first pages, where its stake rows lie, is said
// to be damaged and named, as one damaged at its start is: no restart mends it.
TEST(StartUp, ALedgerDamagedBeyondItsFirstPagesIsSaidToBeDamaged)
{
    LedgerFixture f;
    ASSERT_TRUE(f.storeOpened);
    ASSERT_TRUE(exec(f.db(), QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                            "WHERE i < 20000) INSERT INTO Tema (Name, Time, Type, num1) "
                                            "SELECT '张三', '2024-05-01 09:00:00', 0, 10 FROM n")));
    const QString file = f.store.pathOf(Store::mainFileName());
    {
        // A quarter of the file, from its middle on, overwritten.
        QFile damaged(file);
        ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
        const qint64 size = damaged.size();
        ASSERT_GT(size, qint64(64) * 4096);
        ASSERT_TRUE(damaged.seek(size / 2 / 4096 * 4096));
        ASSERT_EQ(damaged.write(QByteArray(size / 4, '\xa5')), size / 4);
    }
    ASSERT_TRUE(f.store.open()) << f.store.error().toStdString(); // its first pages read well
    ASSERT_TRUE(f.startUp());
    ASSERT_FALSE(f.prompter.messages.empty());
    const QString told = f.prompter.lastMessage();
    EXPECT_EQ(f.prompter.messages.back().title, "数据文件");
    EXPECT_EQ(told, "下注数据未能全部读出，显示的金额可能不完整。\n\n数据文件“" + QDir::toNativeSeparators(file)
                        + "”已损坏，无法读写。");
    EXPECT_FALSE(told.contains(QStringLiteral("重新启动"))) << told.toStdString();
}

// What a program that ended while writing a workbook or a settings file left
// under its hidden name (where the file system makes no file without a name)
// goes at the next start, from the data folder and from the settings folder;
// one still written by another program, which holds it locked, stays, and so
// do the folders' other files.
TEST(StartUp, AFileLeftUnfinishedGoesAndOneStillWrittenStays)
{
    LedgerFixture f;
    const struct {
        const char* what;
        QString folder;
        const char* kept;    // another file of the folder
        const char* written; // what another program writes there meanwhile
    } folders[] = {{"the data folder", f.store.folder(), "jilu.xlsx", "Print.xlsx"},
                   {"the settings folder", f.config.path(), "Tumvec.ini", "Qelvar.ini"}};
    std::vector<std::unique_ptr<PendingFile>> written;
    for (const auto& c : folders) {
        const QDir folder(c.folder);
        for (const char* name : {".ostrevan-unfinished-k3j9x0qa", c.kept}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("PK");
        }
        written.push_back(std::make_unique<PendingFile>(folder.filePath(c.written), PendingFile::Naming::Hidden));
        ASSERT_TRUE(written.back()->isOpen());
    }
    ASSERT_TRUE(f.startUp());
    for (std::size_t i = 0; i < std::size(folders); ++i) {
        SCOPED_TRACE(folders[i].what);
        const QDir folder(folders[i].folder);
        EXPECT_FALSE(QFile::exists(folder.filePath(".ostrevan-unfinished-k3j9x0qa")));
        EXPECT_TRUE(QFile::exists(folder.filePath(folders[i].kept)));
        EXPECT_TRUE(QFile::exists(QFile::decodeName(written[i]->writePath())));
    }
}
