#include "store/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTextStream>
#include <atomic>

namespace ost {

namespace {
QString fold(const QString& s) { return s.toCaseFolded(); }

// What a text is written as: a section or key name also escapes the marks that
// would end it.
enum class Written { Name, Value };

bool needsEscape(QChar c, Written as, bool atEdge)
{
    if (c == u'%' || c == u'\n' || c == u'\r' || c.unicode() < 0x20)
        return true;
    if (as == Written::Name && (c == u'[' || c == u']' || c == u'=' || c == u';' || c == u'#'))
        return true;
    if (atEdge && (c == u' ' || c == u'\t'))
        return true;
    return false;
}

QString escape(const QString& s, Written as)
{
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const bool atEdge = (i == 0 || i == s.size() - 1);
        if (needsEscape(c, as, atEdge))
            out += u'%' + QString::number(c.unicode(), 16).rightJustified(4, u'0');
        else
            out += c;
    }
    return out;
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

QString SettingsStore::escapeName(const QString& name) { return escape(name, Written::Name); }
QString SettingsStore::escapeValue(const QString& value) { return escape(value, Written::Value); }

QString SettingsStore::unescape(const QString& text)
{
    if (!text.contains(u'%'))
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 4 < text.size()) {
            bool ok = false;
            const uint code = text.mid(i + 1, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 4;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

QString SettingsStore::pathFor(const QString& app) const
{
    // An existing file whose name matches whatever its letter case, else App.ini.
    const QDir dir(folder_);
    const QString wanted = fold(app + QStringLiteral(".ini"));
    if (dir.exists()) {
        const QStringList entries = dir.entryList(QDir::Files);
        for (const QString& e : entries)
            if (fold(e) == wanted)
                return dir.filePath(e);
    }
    return dir.filePath(app + QStringLiteral(".ini"));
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
        it = files_.insert(key, f);
    }
    reloadIfChanged(*it);
    return *it;
}

const SettingsStore::Section* SettingsStore::File::find(const QString& name) const
{
    const auto it = index.constFind(fold(name));
    return it == index.cend() ? nullptr : &sections[*it];
}

SettingsStore::Section& SettingsStore::File::section(const QString& name)
{
    const QString folded = fold(name);
    if (const auto it = index.constFind(folded); it != index.cend())
        return sections[*it];
    index.insert(folded, sections.size());
    return sections.emplace_back(Section{name, {}, {}});
}

SettingsStore::Entry& SettingsStore::Section::entry(const QString& key)
{
    const QString folded = fold(key);
    if (const auto it = index.constFind(folded); it != index.cend())
        return entries[*it];
    index.insert(folded, entries.size());
    return entries.emplace_back(Entry{key, QString()});
}

// The file is read again only when its size or time changed on disk; one
// larger than the limit is not read at all.
void SettingsStore::reloadIfChanged(File& f) const
{
    if (f.dirty)
        return; // our own unwritten changes win
    const QFileInfo info(f.path);
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime stamp = info.exists() ? info.lastModified() : QDateTime();
    if (size == f.loadedSize && stamp == f.loadedStamp)
        return;
    f.sections.clear();
    f.index.clear();
    f.revision = nextRevision();
    f.loadedSize = size;
    f.loadedStamp = stamp;
    f.refused = size > kMaxFileBytes;
    if (!f.refused)
        load(f);
}

// The file's lines in order, each found by its hashed folded name, so a
// file is read in time linear in its size; one that grew past the limit since
// its size was looked at is refused as well.
void SettingsStore::load(File& f)
{
    QFile in(f.path);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = in.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes) {
        f.refused = true;
        return;
    }
    const QString text = QStringDecoder(QStringConverter::Utf8)(bytes); // a leading BOM skipped
    Section* current = nullptr;
    for (const QStringView line : QStringView(text).tokenize(u'\n'))
        takeLine(f, current, line.trimmed());
}

// One trimmed line: nothing (empty, or a comment), a section's head, or a
// key and its value in the current section.
void SettingsStore::takeLine(File& f, Section*& current, QStringView t)
{
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#'))
        return;
    if (t.startsWith(u'[') && t.endsWith(u']')) {
        current = &f.section(unescape(t.mid(1, t.size() - 2).toString()));
        return;
    }
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0 || !current)
        return;
    current->entry(unescape(t.left(eq).trimmed().toString())).value = unescape(t.mid(eq + 1).trimmed().toString());
}

QString SettingsStore::refusal(const QString& app) const
{
    const File& f = file(app);
    if (!f.refused)
        return QString();
    return QStringLiteral("设置文件“%1”大于%2 MB，程序没有读取它，也不会改动它；本次按默认设置运行。")
        .arg(QDir::toNativeSeparators(f.path))
        .arg(kMaxFileBytes >> 20);
}

QString SettingsStore::value(const QString& app, const QString& section, const QString& key,
                             const QString& def) const
{
    const Section* s = file(app).find(section);
    if (!s)
        return def;
    const auto it = s->index.constFind(fold(key));
    return it == s->index.cend() ? def : s->entries[*it].value;
}

bool SettingsStore::contains(const QString& app, const QString& section, const QString& key) const
{
    const QString marker = QStringLiteral("\x01missing");
    return value(app, section, key, marker) != marker;
}

bool SettingsStore::setValue(const QString& app, const QString& section, const QString& key,
                             const QString& value)
{
    File& f = file(app);
    if (f.refused)
        return false;
    f.section(section).entry(key).value = value;
    f.dirty = true;
    f.revision = nextRevision();
    if (batchDepth_ > 0)
        return true;
    return write(f);
}

// The sections as the file holds them. False when the stream or the device
// reports an error: on a full disk the writes fail here, before the commit.
bool SettingsStore::writeSections(QIODevice& out, const File& f)
{
    QTextStream ts(&out);
    ts.setEncoding(QStringConverter::Utf8);
    for (const auto& s : f.sections) {
        ts << u'[' << escapeName(s.name) << u']' << u'\n';
        for (const auto& e : s.entries)
            ts << escapeName(e.key) << u'=' << escapeValue(e.value) << u'\n';
        ts << u'\n';
    }
    ts.flush();
    if (ts.status() != QTextStream::Ok)
        return false;
    // The stream only fills the device's buffer: the disk is reached here.
    auto* file = qobject_cast<QFileDevice*>(&out);
    return !file || (file->flush() && file->error() == QFileDevice::NoError);
}

bool SettingsStore::write(File& f)
{
    QDir().mkpath(QFileInfo(f.path).absolutePath());
    QSaveFile out(f.path);
    bool written = out.open(QIODevice::WriteOnly | QIODevice::Text);
    if (written && !writeSections(out, f)) {
        out.cancelWriting();
        written = false;
    }
    written = written && out.commit();
    f.dirty = false;
    if (!written) {
        // The old file stays; forget what it does not hold by reading it again.
        f.loadedSize = -2;
        reloadIfChanged(f);
        return false;
    }
    const QFileInfo info(f.path);
    f.loadedSize = info.size();
    f.loadedStamp = info.lastModified();
    return true;
}

} // namespace ost
