#include "store/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <atomic>
#include <utility>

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
    f.lines.clear();
    f.format = Format();
    f.sections.clear();
    f.index.clear();
    f.revision = nextRevision();
    f.loadedSize = size;
    f.loadedStamp = stamp;
    f.refused = size > kMaxFileBytes ? Refused::TooLarge : Refused::No;
    if (f.refused == Refused::No)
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

// The text's lines, each ended by LF, CR LF or CR alone (a last line may have
// no end), and the end of its first line.
QStringList splitLines(const QString& text, QString& lineEnd)
{
    QStringList lines;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        const bool crLf = text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
        if (lines.isEmpty())
            lineEnd = crLf ? QStringLiteral("\r\n") : QString(text[i]);
        lines << text.mid(from, i - from);
        i += crLf;
        from = i + 1;
    }
    if (from < text.size())
        lines << text.mid(from);
    return lines;
}

bool isComment(QStringView t) { return t.startsWith(u';') || t.startsWith(u'#'); }

// The line of a key whose value changed: the key and what stands before the
// value as they were, the value written anew.
QString withValue(const QString& line, const QString& value)
{
    qsizetype from = line.indexOf(u'=') + 1;
    while (from < line.size() && (line[from] == u' ' || line[from] == u'\t'))
        ++from;
    return line.left(from) + SettingsStore::escapeValue(value);
}
} // namespace

// The file's text, a line at a time, each found by its hashed folded name, so a
// file is read in time linear in its size; one that grew past the limit since
// its size was looked at is refused as well, so is one that is not text.
void SettingsStore::load(File& f)
{
    QFile in(f.path);
    if (!in.open(QIODevice::ReadOnly)) {
        // A file that is there but cannot be read is kept from every write:
        // one would put the new values in place of all it holds.
        if (in.exists())
            f.refused = Refused::Unreadable;
        return;
    }
    const QByteArray bytes = in.read(kMaxFileBytes + 1);
    if (in.error() != QFileDevice::NoError) {
        f.refused = Refused::Unreadable;
        return;
    }
    if (bytes.size() > kMaxFileBytes) {
        f.refused = Refused::TooLarge;
        return;
    }
    QString text;
    if (!decode(bytes, f.format.encoding, f.format.bom, text)) {
        f.refused = Refused::NotText;
        return;
    }
    f.lines = splitLines(text, f.format.lineEnd);
    if (!readLines(f)) {
        f.lines.clear();
        f.refused = Refused::NotText;
    }
}

// The sections and keys of the file's lines; false when a line holds a NUL
// character outside a comment (text of another encoding, such as UTF-16
// without its mark, read as UTF-8): none is then read.
bool SettingsStore::readLines(File& f)
{
    f.sections.clear();
    f.index.clear();
    Section* current = nullptr;
    for (qsizetype i = 0; i < f.lines.size(); ++i)
        if (!takeLine(f, current, i)) {
            f.sections.clear();
            f.index.clear();
            return false;
        }
    return true;
}

// One line: nothing (empty, a comment, a key before the first section, or a
// line that is neither a section's head nor a key), a section's head, or a key
// and its value in the current section. False for a line not read as text.
bool SettingsStore::takeLine(File& f, Section*& current, qsizetype i)
{
    const QStringView t = QStringView(f.lines[i]).trimmed();
    if (t.isEmpty() || isComment(t))
        return true;
    if (t.contains(QChar(u'\0')))
        return false;
    if (t.startsWith(u'[') && t.endsWith(u']')) {
        current = &f.section(unescape(t.mid(1, t.size() - 2).toString()));
        current->lastLine = i;
        return true;
    }
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0 || !current)
        return true;
    Entry& e = current->entry(unescape(t.left(eq).trimmed().toString()));
    e.value = unescape(t.mid(eq + 1).trimmed().toString());
    e.line = i;
    current->lastLine = i;
    return true;
}

namespace {
QString fileNamed(const QString& path) { return QStringLiteral("设置文件“%1”").arg(QDir::toNativeSeparators(path)); }
QString megabytes() { return QStringLiteral("%1 MB").arg(SettingsStore::kMaxFileBytes >> 20); }

} // namespace

// What is wrong with a file that is neither read nor written.
QString SettingsStore::refusedFile(const QString& path, Refused why)
{
    switch (why) {
    case Refused::TooLarge:
        return fileNamed(path) + QStringLiteral("大于") + megabytes();
    case Refused::Unreadable:
        return fileNamed(path) + QStringLiteral("无法读取");
    case Refused::NotText:
    case Refused::No:
        break;
    }
    return fileNamed(path) + QStringLiteral("不是程序能读取的文本（只能读取UTF-8编码，或带字节顺序标记的UTF-16编码）");
}

QString SettingsStore::refusal(const QString& app) const
{
    const File& f = file(app);
    if (f.refused == Refused::No)
        return QString();
    QString why = refusedFile(f.path, f.refused) +
                  QStringLiteral("，程序没有读取它，也不会改动它；本次按默认设置运行。");
    if (f.refused == Refused::NotText)
        why += QStringLiteral("请用文本编辑器将它另存为UTF-8编码后重新启动程序。");
    return why;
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
    if (f.refused != Refused::No) {
        batchRefused_ = batchRefused_ || batchDepth_ > 0;
        return refuse(refusedFile(f.path, f.refused) +
                      QStringLiteral("，程序不会改动它：设置没有保存。"));
    }
    Entry& e = f.section(section).entry(key);
    e.value = value;
    e.changed = true;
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
        it->loadedSize = -2;
        reloadIfChanged(*it);
    }
}

// The file's lines as they are to be written: each as read, a changed key's
// with its new value, a new key after the last line of its section, a new
// section at the end.
QStringList SettingsStore::composed(const File& f)
{
    QHash<qsizetype, QString> changed;
    QHash<qsizetype, QStringList> added; // after that line
    QStringList tail;
    for (const Section& s : f.sections) {
        QStringList fresh;
        for (const Entry& e : s.entries) {
            if (e.line < 0)
                fresh << escapeName(e.key) + u'=' + escapeValue(e.value);
            else if (e.changed)
                changed.insert(e.line, withValue(f.lines[e.line], e.value));
        }
        if (s.lastLine >= 0)
            added[s.lastLine] += fresh;
        else
            tail << u'[' + escapeName(s.name) + u']' << fresh << QString();
    }
    QStringList out;
    out.reserve(f.lines.size() + tail.size() + 1);
    for (qsizetype i = 0; i < f.lines.size(); ++i) {
        const auto c = changed.constFind(i);
        out << (c == changed.cend() ? f.lines[i] : *c);
        if (const auto a = added.constFind(i); a != added.cend())
            out << *a;
    }
    if (!tail.isEmpty() && !out.isEmpty() && !out.last().trimmed().isEmpty())
        out << QString(); // a blank line before the first new section
    out << tail;
    return out;
}

// The file written whole under a temporary name, then put in place of the old
// one; the store then holds what it wrote. A file that would grow past the
// limit is not written: the store could not read it back.
bool SettingsStore::write(File& f)
{
    QStringList lines = composed(f);
    QString text;
    for (const QString& line : lines)
        text += line + f.format.lineEnd;
    QStringEncoder encoder(f.format.encoding, f.format.bom ? QStringConverter::Flag::WriteBom
                                                            : QStringConverter::Flag::Default);
    const QByteArray bytes = encoder(text);
    bool written = false;
    if (bytes.size() > kMaxFileBytes) {
        refuse(fileNamed(f.path) + QStringLiteral("将大于") + megabytes() + QStringLiteral("，设置没有保存，原设置未改动。"));
    } else {
        QDir().mkpath(QFileInfo(f.path).absolutePath());
        QSaveFile out(f.path);
        // The disk is reached at the flush: on a full disk the write fails there.
        written = !encoder.hasError() && out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size()
                  && out.flush() && out.error() == QFileDevice::NoError && out.commit();
        if (!written)
            refuse(QStringLiteral("设置保存失败，原设置未改动。"));
    }
    f.dirty = false;
    if (!written) {
        // The old file stays; forget what it does not hold by reading it again.
        f.loadedSize = -2;
        reloadIfChanged(f);
        return false;
    }
    f.lines = std::move(lines);
    readLines(f);
    const QFileInfo info(f.path);
    f.loadedSize = info.size();
    f.loadedStamp = info.lastModified();
    return true;
}

} // namespace ost
