#include "store/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>
#include <atomic>

namespace ost {

namespace {
QString fold(const QString& s) { return s.toCaseFolded(); }

bool needsEscape(QChar c, bool forName, bool atEdge)
{
    if (c == u'%' || c == u'\n' || c == u'\r' || c.unicode() < 0x20)
        return true;
    if (forName && (c == u'[' || c == u']' || c == u'=' || c == u';' || c == u'#'))
        return true;
    if (atEdge && (c == u' ' || c == u'\t'))
        return true;
    return false;
}

QString escape(const QString& s, bool forName)
{
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const bool atEdge = (i == 0 || i == s.size() - 1);
        if (needsEscape(c, forName, atEdge))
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

QString SettingsStore::escapeName(const QString& name) { return escape(name, true); }
QString SettingsStore::escapeValue(const QString& value) { return escape(value, false); }

QString SettingsStore::unescape(const QString& text)
{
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
    f.revision = nextRevision();
    f.loadedSize = size;
    f.loadedStamp = stamp;
    QFile in(f.path);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream ts(&in);
    ts.setEncoding(QStringConverter::Utf8);
    Section* current = nullptr;
    while (!ts.atEnd()) {
        const QString line = ts.readLine();
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#'))
            continue;
        if (t.startsWith(u'[') && t.endsWith(u']')) {
            const QString name = unescape(t.mid(1, t.size() - 2));
            current = nullptr;
            for (auto& s : f.sections)
                if (fold(s.name) == fold(name))
                    current = &s;
            if (!current) {
                f.sections.push_back(Section{name, {}});
                current = &f.sections.back();
            }
            continue;
        }
        const int eq = t.indexOf(u'=');
        if (eq <= 0 || !current)
            continue;
        const QString k = unescape(t.left(eq).trimmed());
        const QString v = unescape(t.mid(eq + 1).trimmed());
        bool replaced = false;
        for (auto& e : current->entries)
            if (fold(e.key) == fold(k)) {
                e.value = v;
                replaced = true;
            }
        if (!replaced)
            current->entries.push_back(Entry{k, v});
    }
}

QString SettingsStore::value(const QString& app, const QString& section, const QString& key,
                             const QString& def) const
{
    const File& f = file(app);
    const QString fs = fold(section), fk = fold(key);
    for (const auto& s : f.sections)
        if (fold(s.name) == fs)
            for (const auto& e : s.entries)
                if (fold(e.key) == fk)
                    return e.value;
    return def;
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
    const QString fs = fold(section), fk = fold(key);
    Section* target = nullptr;
    for (auto& s : f.sections)
        if (fold(s.name) == fs)
            target = &s;
    if (!target) {
        f.sections.push_back(Section{section, {}});
        target = &f.sections.back();
    }
    bool found = false;
    for (auto& e : target->entries)
        if (fold(e.key) == fk) {
            e.value = value;
            found = true;
        }
    if (!found)
        target->entries.push_back(Entry{key, value});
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
