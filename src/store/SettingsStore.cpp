#include "store/SettingsStore.h"

#include "store/FailureWords.h"
#include "store/PendingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>
#include <atomic>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace ost {

namespace {
QString fold(const QString& s) { return s.toCaseFolded(); }

// "设置文件夹“<folder>”无法使用：它是一个链接，指向的…": the folder of a settings
// file that is missing, when that folder is, or lies behind, a link that
// leads nowhere (folderLeadsNowhere); empty otherwise.
QString folderLeadsNowhereText(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    const QString why = folderLeadsNowhere(folder);
    return why.isEmpty() ? QString()
                         : QStringLiteral("设置文件夹“%1”无法使用：%2").arg(QDir::toNativeSeparators(folder), why);
}
} // namespace

SettingsStore::SettingsStore(QString folder) : folder_(std::move(folder)) {}

bool SettingsStore::Batch::finish()
{
    if (!open_)
        return true;
    open_ = false;
    if (--s_.batchDepth_ > 0)
        return true;
    if (std::exchange(s_.batchRefused_, false)) {
        s_.forgetUnwritten();
        return false;
    }
    bool ok = true;
    for (auto it = s_.files_.begin(); it != s_.files_.end(); ++it)
        if (it->dirty && !s_.write(*it))
            ok = false;
    return ok;
}

QString SettingsStore::defaultFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Ostrevan");
}

QString SettingsStore::escapeName(const QString& name) { return escapeIniName(name); }
QString SettingsStore::escapeValue(const QString& value) { return escapeIniValue(value); }
QString SettingsStore::unescapeName(const QString& text) { return unescapeIniName(text); }
QString SettingsStore::unescapeValue(const QString& text) { return unescapeIniValue(text); }

QString SettingsStore::pathFor(const QString& app) const
{
    // An existing name that matches whatever its letter case, a plain file
    // first; else App.ini. A name that is no plain file is found too, so that
    // it is refused rather than passed over.
    const QDir dir(folder_);
    const QString wanted = fold(app + QStringLiteral(".ini"));
    QString found;
    if (dir.exists()) {
        const QStringList entries = dir.entryList(QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& e : entries) {
            if (fold(e) != wanted)
                continue;
            if (fileKind(dir.filePath(e)) == FileKind::Plain)
                return dir.filePath(e);
            if (found.isEmpty())
                found = dir.filePath(e);
        }
    }
    return found.isEmpty() ? dir.filePath(app + QStringLiteral(".ini")) : found;
}

quint64 SettingsStore::nextRevision()
{
    // One count for the program, not one per store: a revision is kept beside
    // figures counted from a store (the computation's tallies) and compared
    // with that of whichever store the next run is given, so no two states of
    // any two stores may share a number.
    static std::atomic<quint64> revisions{0};
    return ++revisions;
}

quint64 SettingsStore::revision(const QString& app) const { return file(app).revision; }

SettingsStore::File& SettingsStore::file(const QString& app) const
{
    const QString key = fold(app);
    auto it = files_.find(key);
    if (it == files_.end()) {
        File f;
        f.path = pathFor(app);
        f.revision = nextRevision();
        f.readAgain(); // looked at below, though nothing is there
        it = files_.insert(key, f);
    }
    reloadIfChanged(*it);
    return *it;
}

// The file is read again only when lstat and stat find another file (device,
// inode), or its size or time changed; one larger than the limit, or a name
// that is no plain file, is not opened at all. A missing file in a folder
// that is a link leading nowhere is refused, so that nothing is made there.
void SettingsStore::reloadIfChanged(File& f) const
{
    if (f.dirty)
        return; // our own unwritten changes win
    const FileLook look = lookAt(f.path);
    if (look == f.loaded)
        return;
    f.ini.clear();
    f.format = Format();
    f.revision = nextRevision();
    f.loaded = look;
    f.kind = look.kind;
    if (!isUsable(look.kind))
        f.refused = Refused::NotPlain;
    else if (look.size > kMaxFileBytes)
        f.refused = Refused::TooLarge;
    else if (look.kind == FileKind::Missing && !folderLeadsNowhereText(f.path).isEmpty())
        f.refused = Refused::FolderNowhere;
    else
        f.refused = Refused::No;
    if (f.refused == Refused::No && look.kind == FileKind::Plain)
        load(f);
}

namespace {
// The text of a file's bytes: UTF-8, or the encoding its byte-order mark
// names; the mark itself is not text. False when the bytes are not text in
// that encoding (a sequence broken or cut short).
bool decode(const QByteArray& bytes, QStringConverter::Encoding& encoding, bool& bom, QString& text)
{
    const auto marked = QStringConverter::encodingForData(bytes);
    encoding = marked.value_or(QStringConverter::Utf8);
    bom = marked.has_value();
    // The decoder leaves a unit cut short unread, unflagged.
    const bool wide16 = encoding == QStringConverter::Utf16LE || encoding == QStringConverter::Utf16BE;
    const bool wide32 = encoding == QStringConverter::Utf32LE || encoding == QStringConverter::Utf32BE;
    if (bytes.size() % (wide32 ? 4 : wide16 ? 2 : 1) != 0)
        return false;
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    text = decoder(bytes);
    return !decoder.hasError();
}

// What reading a file found: its bytes, up to one past the limit.
enum class Read { Bytes, Missing, NotPlain, Failed };

// Reads at most limit + 1 bytes of a file. It is opened with O_NONBLOCK (a
// pipe put in its place since the lstat does not hold the program) and read
// only when fstat finds a plain file; kind tells what it is otherwise.
Read readBytes(const QString& path, qint64 limit, QByteArray& bytes, FileKind& kind)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? Read::Missing : Read::Failed;
    const FileLook look = lookAt(fd);
    kind = look.kind;
    Read result = Read::NotPlain;
    if (look.kind == FileKind::Plain) {
        // Room for the size fstat gives and one byte more, grown while the file
        // still gives more (it grew since, or tells no size), up to the limit.
        bytes.resize(std::min(look.size, limit) + 1);
        qsizetype done = 0;
        result = Read::Bytes;
        for (;;) {
            if (done == bytes.size()) {
                if (done > limit)
                    break;
                bytes.resize(std::min<qsizetype>(done * 2, limit + 1));
            }
            const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                result = n < 0 ? Read::Failed : Read::Bytes;
                break;
            }
            done += n;
        }
        bytes.truncate(done);
    }
    ::close(fd);
    return result;
}
} // namespace

// The file's text, read once through its sections and keys; one that grew past
// the limit since lstat gave its size is refused as well, so is one that is
// not text, or one that is no longer a plain file.
void SettingsStore::load(File& f)
{
    QByteArray bytes;
    switch (readBytes(f.path, kMaxFileBytes, bytes, f.kind)) {
    case Read::Missing:
        return;
    case Read::NotPlain:
        f.refused = Refused::NotPlain;
        return;
    case Read::Failed:
        // A file that is there but cannot be read is kept from every write:
        // one would put the new values in place of all it holds.
        f.refused = Refused::Unreadable;
        return;
    case Read::Bytes:
        break;
    }
    if (bytes.size() > kMaxFileBytes) {
        f.refused = Refused::TooLarge;
        return;
    }
    QString text;
    const bool decoded = decode(bytes, f.format.encoding, f.format.bom, text);
    bytes = QByteArray(); // the text alone is kept
    if (!decoded || !f.ini.read(std::move(text)))
        f.refused = Refused::NotText;
}

namespace {
QString fileNamed(const QString& path) { return QStringLiteral("设置文件“%1”").arg(QDir::toNativeSeparators(path)); }
QString megabytes() { return QStringLiteral("%1 MB").arg(SettingsStore::kMaxFileBytes >> 20); }

} // namespace

// What is wrong with a file that is neither read nor written.
QString SettingsStore::refusedFile(const File& f)
{
    switch (f.refused) {
    case Refused::TooLarge:
        return fileNamed(f.path) + QStringLiteral("大于") + megabytes();
    case Refused::Unreadable:
        return fileNamed(f.path) + QStringLiteral("无法读取");
    case Refused::NotPlain:
        return fileNamed(f.path) + QStringLiteral("无法读取：") + notAPlainFile(f.path, f.kind);
    case Refused::FolderNowhere:
        if (const QString why = folderLeadsNowhereText(f.path); !why.isEmpty())
            return why;
        return QStringLiteral("设置文件夹“%1”无法使用").arg(QDir::toNativeSeparators(QFileInfo(f.path).absolutePath()));
    case Refused::NotText:
    case Refused::No:
        break;
    }
    return fileNamed(f.path) + QStringLiteral("不是程序能读取的文本（只能读取UTF-8编码，或带字节顺序标记的UTF-16编码）");
}

QString SettingsStore::refusal(const QString& app) const
{
    const File& f = file(app);
    if (f.refused == Refused::No)
        return QString();
    QString why = refusedFile(f) + QStringLiteral("，程序没有读取它，也不会改动它；本次按默认设置运行。");
    if (f.refused == Refused::NotText)
        why += QStringLiteral("请用文本编辑器将它另存为UTF-8编码后重新启动程序。");
    else if (f.refused == Refused::NotPlain)
        why += QStringLiteral("请将它移走，或换成普通的设置文件，然后重新启动程序。");
    else if (f.refused == Refused::FolderNowhere)
        why += QStringLiteral("请让这个链接指向可以找到的设置文件夹（例如接上它所在的磁盘），"
                              "或将它移走（程序会建立新的空设置文件夹），然后重新启动程序。");
    return why;
}

QString SettingsStore::value(const QString& app, const QString& section, const QString& key,
                             const QString& def) const
{
    return file(app).ini.value(section, key).value_or(def);
}

bool SettingsStore::contains(const QString& app, const QString& section, const QString& key) const
{
    return file(app).ini.value(section, key).has_value();
}

bool SettingsStore::setValue(const QString& app, const QString& section, const QString& key,
                             const QString& value)
{
    File& f = file(app);
    if (f.refused != Refused::No) {
        batchRefused_ = batchRefused_ || batchDepth_ > 0;
        return refuse(refusedFile(f) + QStringLiteral("，程序不会改动它：设置没有保存。"));
    }
    f.ini.set(section, key, value);
    f.dirty = true;
    f.revision = nextRevision();
    if (batchDepth_ > 0)
        return true;
    return write(f);
}

bool SettingsStore::refuse(const QString& why)
{
    failure_ = why;
    return false;
}

// Every file's values set since it was last written are forgotten: it is read
// again as it stands.
void SettingsStore::forgetUnwritten()
{
    for (auto it = files_.begin(); it != files_.end(); ++it) {
        if (!it->dirty)
            continue;
        it->dirty = false;
        it->readAgain();
        reloadIfChanged(*it);
    }
}

// The file written whole beside the old one under no name, then linked or
// renamed into its place (linkat, rename; of the file a link leads to, the
// link kept; a new file takes only a name that nothing holds,
// Replacing::Nothing); the store then holds what it wrote. A file that would
// grow past the limit is not written: the store could not read it back.
// Nor is a name that is no longer a plain file (a pipe, a device, a folder, a
// link that leads nowhere put in its place since it was read): the write
// would put a file in its place, or where it leads. Nor is a missing file in
// a folder that has become a link leading nowhere. Nor is a file this
// program may not write (access): it is left as it is, as an editor leaves it.
namespace {
// Why a write of the file at path (written at real, where a link leads)
// failed, by the system's error number (FailureWords.h); ownRights: the
// file's own rights refused it.
QString notSaved(const QString& path, const QString& real, int error, bool ownRights = false)
{
    const FailureWords words = systemFailure(error, real, FileRole::Settings, ownRights);
    if (words.placed)
        return fileNamed(path) + QStringLiteral("已经写入，但") + words.wrong + u'。' + words.todo();
    return words.wrong + QStringLiteral("，设置没有保存，原设置未改动。") + words.todo();
}
} // namespace

bool SettingsStore::write(File& f)
{
    QString text = f.ini.composed();
    QStringEncoder encoder(f.format.encoding, f.format.bom ? QStringConverter::Flag::WriteBom
                                                            : QStringConverter::Flag::Default);
    QByteArray bytes = encoder(text);
    const FileLook look = lookAt(f.path);
    // Where the file is written: where a link leads.
    const QString real = look.link ? QFileInfo(f.path).canonicalFilePath() : f.path;
    bool written = false;
    const QString nowhere = look.kind == FileKind::Missing ? folderLeadsNowhereText(f.path) : QString();
    if (!isUsable(look.kind)) {
        refuse(fileNamed(f.path) + QStringLiteral("无法写入：") + notAPlainFile(f.path, look.kind)
               + QStringLiteral("，程序不会改动它：设置没有保存。"));
    } else if (!nowhere.isEmpty()) {
        refuse(nowhere + QStringLiteral("，程序不会改动它：设置没有保存。"));
    } else if (bytes.size() > kMaxFileBytes) {
        refuse(fileNamed(f.path) + QStringLiteral("将大于") + megabytes() + QStringLiteral("，设置没有保存，原设置未改动。"));
    } else if (look.kind == FileKind::Plain && ::access(QFile::encodeName(real).constData(), W_OK) != 0) {
        refuse(notSaved(f.path, real, EACCES, true));
    } else {
        QDir().mkpath(QFileInfo(real).absolutePath());
        int error = 0;
        // The disk's room is taken at write(): on a full disk it fails there.
        // The new file is fsynced before it is linked or renamed to the name,
        // and the folder after.
        const auto replacing = look.kind == FileKind::Plain ? PendingFile::Replacing::Any : PendingFile::Replacing::Nothing;
        written = !encoder.hasError() && writeFileWhole(real, bytes, &error, replacing);
        if (!written)
            refuse(notSaved(f.path, real, encoder.hasError() ? 0 : error));
    }
    bytes = QByteArray();
    f.dirty = false;
    if (!written) {
        text = QString();
        // The old file stays (or the new one, when only its name was not
        // confirmed); forget what it does not hold by reading it again.
        f.readAgain();
        reloadIfChanged(f);
        return false;
    }
    f.ini.read(std::move(text));
    f.loaded = lookAt(f.path);
    return true;
}

} // namespace ost
