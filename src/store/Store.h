#pragma once
// The three database files of the data folder: Galdorn.db (the ledger),
// dbProc.db (its User rows decide whether an operator must log in) and Ureg
// (operators and the super-administrator password). A missing file is made as
// delivered, where nothing at all holds its name; an existing file is never
// altered. A name that stands for no plain file (a named pipe, a socket, a
// device, a folder, a link that leads nowhere; see FileKind), that of a file
// or of its journal beside it, is refused as a file that cannot be read, and
// never handed to SQLite, nor is a journal that is a link. Its connections
// keep their prepared statements (see keepStatements in Sqlite.h) until it ends.

#include "store/Schema.h"

#include <QSqlDatabase>
#include <QString>

namespace ost {

// "无法读取数据文件 <file>：<why>": a file of the ledger that cannot be read,
// and why, as worded already (failureText, FailureWords.h: a damaged file is
// said to be damaged). Said so wherever the reading fails, at its first page
// or later.
QString unreadableFileText(const QString& path, const QString& reason);

// "无法使用数据文件夹 <folder>：它是一个链接，指向的“…”不存在。请让这个链接
// 指向…": a data folder that is, or lies behind, a link that leads nowhere
// (folderLeadsNowhere), said by the lock and by the store before either makes
// anything in it; empty for any other folder.
QString unusableDataFolderText(const QString& folder);

class Store {
public:
    // The system's error number with which a folder refuses a new file (a
    // file made there with mkostemp, and unlinked again); 0 when it takes one.
    static int folderRefusal(const QString& folder);
    using FolderProbe = int (*)(const QString& folder);

    // probe: asked of the data folder when the files are opened.
    explicit Store(QString dataFolder, FolderProbe probe = &folderRefusal);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // The folder of the ledger: OSTREVAN_HOME when set; else the program's own
    // folder when it already holds Galdorn.db (a folder set up as delivered;
    // a link there that leads nowhere counts, and is named at the start);
    // else Ostrevan in the user's data folder ($XDG_DATA_HOME, ~/.local/share),
    // made on the first start.
    static QString defaultDataFolder();
    static QString dataFolderFor(const QString& home, const QString& programFolder,
                                 const QString& userDataFolder);

    static QString mainFileName() { return QStringLiteral("Galdorn.db"); }
    static QString procFileName() { return QStringLiteral("dbProc.db"); }
    static QString uregFileName() { return QStringLiteral("Ureg"); }

    // Opens all three files (making any that is missing). On failure returns false
    // and error() names the file and what is wrong with it, or the data folder
    // when it is or lies behind a link that leads nowhere (unusableDataFolderText).
    bool open();
    const QString& error() const { return error_; }

    // After open(): what cannot be written, for the operator, one line for
    // the data folder when it takes no new file (SQLite makes its journal
    // there, so no ledger file can be written) and one for each file that
    // SQLite opened for reading only, each saying what it stops (FailureWords
    // names the folder or the file and why):
    // "数据文件夹“<folder>”是只读的（本程序没有写入它的权限），其中的数据文件都
    // 无法写入：不能下注…；不能修改超级系统管理员密码…", "数据文件“<Galdorn.db>”
    // 是只读的…：不能下注…", "数据文件“<Ureg>”是只读的…：不能修改超级系统管理员
    // 密码，也不能添加或删除操作员。…" (dbProc.db is only read); empty while
    // everything can be written. The start-up shows it.
    const QString& readOnlyText() const { return readOnly_; }

    QSqlDatabase& main() { return main_; }
    QSqlDatabase& proc() { return proc_; }
    QSqlDatabase& ureg() { return ureg_; }
    const QString& folder() const { return folder_; }
    QString pathOf(const QString& fileName) const;

    // Makes one file as delivered, with the program's own tables and indexes
    // (used by open() for a missing file): it is renamed to the name only where
    // nothing holds it (takeNameOf: renameat2 with RENAME_NOREPLACE), and
    // leaves nothing when it fails, error saying why.
    static bool createFile(const QString& path, const FileLayout& layout, const QString& connectionName,
                           QString* error);

private:
    // False, with error() set, when a file's name, or that of its journal
    // beside it, stands for something else than a plain file.
    bool plainFiles(const QString& path);
    // Names instead in error() the file, when this user may not read it, or a
    // journal beside it that the user may not read and write (access).
    void blameRights(const QString& path);
    bool openOne(QSqlDatabase& db, const QString& fileName, const FileLayout& layout, const QString& tag);
    QString readOnlyLines() const;

    QString folder_;
    QString prefix_; // unique connection-name prefix of this store
    QSqlDatabase main_, proc_, ureg_;
    QString error_;
    QString readOnly_;
    FolderProbe probe_;
};

} // namespace ost
