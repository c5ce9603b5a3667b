#include "store/IniText.h"

#include <QHashFunctions>
#include <QVarLengthArray>
#include <algorithm>
#include <utility>

namespace ost {

namespace {
bool isComment(QStringView t) { return t.startsWith(u';') || t.startsWith(u'#'); }

// A name of the text that folds as its ASCII letters do: no escape in it, and
// nothing beyond ASCII (whose folding may change its length or its letters).
bool plainAscii(QStringView s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80 && c != u'%'; });
}
char16_t lowerAscii(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
}

// The tables of sections and keys: open addressing with linear probing, at
// most half of the cells taken, each cell the hash of a record (high half)
// and its index + 1 (low half; 0 for an empty cell), so that a probe reads the
// record only when its hash matches.
void place(std::vector<quint64>& cells, quint64 cell)
{
    const std::size_t mask = cells.size() - 1;
    for (std::size_t s = (cell >> 32) & mask;; s = (s + 1) & mask)
        if (cells[s] == 0) {
            cells[s] = cell;
            return;
        }
}

template <typename Table>
void insertIn(Table& t, quint32 hash, quint32 index)
{
    if ((t.count + 1) * 2 > t.cells.size()) {
        std::vector<quint64> old(std::max<std::size_t>(16, t.cells.size() * 2), 0);
        old.swap(t.cells);
        for (const quint64 cell : old)
            if (cell != 0)
                place(t.cells, cell);
    }
    place(t.cells, quint64(hash) << 32 | (index + 1));
    ++t.count;
}

template <typename Table, typename Matches>
std::optional<quint32> findIn(const Table& t, quint32 hash, Matches matches)
{
    if (t.cells.empty())
        return std::nullopt;
    const std::size_t mask = t.cells.size() - 1;
    for (std::size_t s = hash & mask; t.cells[s] != 0; s = (s + 1) & mask) {
        const quint64 cell = t.cells[s];
        if (quint32(cell >> 32) == hash && matches(quint32(cell) - 1))
            return quint32(cell) - 1;
    }
    return std::nullopt;
}
} // namespace

IniText::IniText() : lineEnd_(QStringLiteral("\n")), seed_(QHashSeed::globalSeed()) {}

void IniText::clear() { *this = IniText(); }

// --- names --------------------------------------------------------------------

QString IniText::nameText(const Name& n) const
{
    if (n.size == kNone)
        return names_[n.at];
    return unescapeIniName(QStringView(text_).sliced(n.at, n.size).toString());
}

QString IniText::folded(const Name& n) const { return nameText(n).toCaseFolded(); }

quint32 IniText::hashOf(const QString& foldedName) const { return quint32(qHash(QStringView(foldedName), seed_)); }

// The hash of the folded name, without making it for a plain ASCII name.
quint32 IniText::hashOf(const Name& n) const
{
    if (n.size != kNone) {
        const QStringView s = QStringView(text_).sliced(n.at, n.size);
        if (plainAscii(s)) {
            QVarLengthArray<char16_t, 128> lower(s.size());
            std::transform(s.begin(), s.end(), lower.begin(), lowerAscii);
            return quint32(qHash(QStringView(lower.constData(), lower.size()), seed_));
        }
    }
    return hashOf(folded(n));
}

bool IniText::same(const Name& n, const QString& foldedName) const
{
    if (n.size != kNone) {
        const QStringView s = QStringView(text_).sliced(n.at, n.size);
        if (plainAscii(s))
            return s.size() == foldedName.size()
                && std::equal(s.begin(), s.end(), foldedName.begin(),
                              [](QChar a, QChar b) { return lowerAscii(a) == b.unicode(); });
    }
    return folded(n) == foldedName;
}

bool IniText::same(const Name& a, const Name& b) const
{
    if (a.size != kNone && b.size != kNone) {
        const QStringView s = QStringView(text_).sliced(a.at, a.size);
        const QStringView t = QStringView(text_).sliced(b.at, b.size);
        if (plainAscii(s) && plainAscii(t))
            return s.size() == t.size()
                && std::equal(s.begin(), s.end(), t.begin(),
                              [](QChar x, QChar y) { return lowerAscii(x) == lowerAscii(y); });
    }
    return folded(a) == folded(b);
}

// A key is found by its section's name and its own, both folded: so its hash
// is known before its section is found, and its table cell fetched early.
quint32 IniText::keyHash(quint32 sectionHash, quint32 nameHash) const
{
    return quint32(qHash(quint64(sectionHash) << 32 | nameHash, seed_));
}

IniText::Name IniText::added(const QString& name)
{
    names_.push_back(name);
    return Name{quint32(names_.size() - 1), kNone};
}

// --- sections and keys ----------------------------------------------------------

std::optional<quint32> IniText::findSection(const QString& foldedName, quint32 hash) const
{
    return findIn(sectionTable_, hash, [&](quint32 i) { return same(sections_[i].name, foldedName); });
}

std::optional<quint32> IniText::findKey(quint32 section, const QString& foldedName, quint32 hash) const
{
    return findIn(keyTable_, hash, [&](quint32 i) {
        return keys_[i].section == section && same(keys_[i].name, foldedName);
    });
}

quint32 IniText::addSection(const Name& n, quint32 hash)
{
    sections_.push_back(Section{n, kNone});
    insertIn(sectionTable_, hash, quint32(sections_.size() - 1));
    return quint32(sections_.size() - 1);
}

quint32 IniText::addKey(quint32 section, const Name& n, quint32 hash)
{
    keys_.push_back(Key{n, section, kNone});
    insertIn(keyTable_, hash, quint32(keys_.size() - 1));
    return quint32(keys_.size() - 1);
}

// --- reading ----------------------------------------------------------------------

quint32 IniText::contentEnd(quint32 from) const
{
    const QChar* chars = text_.constData();
    return quint32(std::find_if(chars + from, chars + text_.size(), isLineEnd) - chars);
}

qsizetype IniText::lineEndSize(qsizetype at) const
{
    if (at >= text_.size())
        return 0;
    return text_[at] == u'\r' && at + 1 < text_.size() && text_[at + 1] == u'\n' ? 2 : 1;
}

// What one line of the text is: nothing (empty, a comment, a key before the
// first section, or a line that is neither a section's head nor a key), a
// section's head, a key, or not text (a NUL character outside a comment);
// with the hash its section or key is found by (a key's is that of its
// section's name and its own, known before its section is found).
struct IniText::Line {
    enum class Kind : quint8 { Nothing, Head, Key, NotText };
    Kind kind = Kind::Nothing;
    Name name;
    quint32 value = kNone; // a key's, just after its '='
    quint32 end = 0;       // where its content ends
    quint32 hash = 0;
};

IniText::Line IniText::lineAt(qsizetype from, qsizetype end, std::optional<quint32>& headHash) const
{
    Line line;
    line.end = quint32(end);
    if (from == end)
        return line;
    const QStringView t = QStringView(text_).sliced(from, end - from).trimmed();
    if (t.isEmpty() || isComment(t))
        return line;
    const auto at = [this](QStringView part) { return quint32(part.data() - text_.constData()); };
    if (t.contains(QChar(u'\0'))) {
        line.kind = Line::Kind::NotText;
    } else if (t.startsWith(u'[') && t.endsWith(u']')) {
        const QStringView name = t.sliced(1, t.size() - 2);
        line.kind = Line::Kind::Head;
        line.name = Name{at(name), quint32(name.size())};
        line.hash = hashOf(line.name);
        headHash = line.hash;
    } else if (const qsizetype eq = t.indexOf(u'='); eq > 0 && headHash) {
        const QStringView name = t.first(eq).trimmed();
        line.kind = Line::Kind::Key;
        line.name = Name{at(name), quint32(name.size())};
        line.value = at(t) + quint32(eq) + 1;
        line.hash = keyHash(*headHash, hashOf(line.name));
    }
    return line;
}

namespace {
// How many lines are looked at before they are taken in turn, and how many
// lines ahead a table's cell is asked for while they are.
constexpr std::size_t kLinesAtOnce = 1024;
constexpr std::size_t kAhead = 16;

// Asks for the cell a hash starts at to be fetched into the cache (__builtin_prefetch).
template <typename Table>
void prefetch(const Table& t, quint32 hash)
{
    if (!t.cells.empty())
        __builtin_prefetch(&t.cells[hash & (t.cells.size() - 1)]);
}
} // namespace

// The text read in one pass, in time linear in its size. Its lines are looked
// at a thousand at a time (what each is, and its hash), then taken in turn in
// a loop of their own, each table's cell asked for a few lines ahead: sections
// and keys are found in tables far larger than the processor's caches, and so
// their cells are fetched together, not one after another.
bool IniText::read(QString text)
{
    if (text.size() >= qsizetype(kNone)) {
        clear();
        return false;
    }
    // What was held goes; its room stays for the new text (one read again
    // after a write has as many sections and keys, or nearly).
    text_ = std::move(text);
    lineEnd_ = QStringLiteral("\n");
    sections_.clear();
    keys_.clear();
    names_.clear();
    values_.clear();
    for (Table* t : {&sectionTable_, &keyTable_}) {
        std::fill(t->cells.begin(), t->cells.end(), 0);
        t->count = 0;
    }
    const QChar* chars = text_.constData();
    const qsizetype size = text_.size();
    // Room for a section or a key on every line: what is not filled is never
    // touched, and takes no memory.
    const auto lines = std::size_t(std::count_if(chars, chars + size, isLineEnd)) + 1;
    sections_.reserve(lines);
    keys_.reserve(lines);

    std::vector<Line> batch;
    batch.reserve(kLinesAtOnce);
    std::optional<quint32> headHash;
    quint32 current = kNone;
    for (qsizetype from = 0; from < size;) {
        batch.clear();
        for (; from < size && batch.size() < kLinesAtOnce;) {
            const qsizetype end = std::find_if(chars + from, chars + size, isLineEnd) - chars;
            const Line line = lineAt(from, end, headHash);
            if (line.kind == Line::Kind::NotText) {
                clear();
                return false;
            }
            if (line.kind != Line::Kind::Nothing)
                batch.push_back(line);
            if (from == 0 && end < size)
                lineEnd_ = text_.sliced(end, lineEndSize(end));
            from = end + lineEndSize(end);
        }
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (i + kAhead < batch.size()) {
                const Line& ahead = batch[i + kAhead];
                prefetch(ahead.kind == Line::Kind::Head ? sectionTable_ : keyTable_, ahead.hash);
            }
            take(batch[i], current);
        }
    }
    readSections_ = quint32(sections_.size());
    readKeys_ = quint32(keys_.size());
    return true;
}

// A line in its turn: a head makes its section (found by its name, whatever
// its case) the current one, a key takes its value there, the last line of a
// name winning.
void IniText::take(const Line& line, quint32& current)
{
    if (line.kind == Line::Kind::Head) {
        const auto found = findIn(sectionTable_, line.hash, [&](quint32 s) { return same(sections_[s].name, line.name); });
        current = found ? *found : addSection(line.name, line.hash);
    } else {
        const auto found = findIn(keyTable_, line.hash, [&](quint32 k) {
            return keys_[k].section == current && same(keys_[k].name, line.name);
        });
        const quint32 key = found ? *found : addKey(current, line.name, line.hash);
        keys_[key].value = line.value;
    }
    sections_[current].last = line.end;
}

std::optional<QString> IniText::value(const QString& section, const QString& key) const
{
    const QString foldedSection = section.toCaseFolded();
    const quint32 sectionHash = hashOf(foldedSection);
    const auto s = findSection(foldedSection, sectionHash);
    if (!s)
        return std::nullopt;
    const QString foldedKey = key.toCaseFolded();
    const auto k = findKey(*s, foldedKey, keyHash(sectionHash, hashOf(foldedKey)));
    if (!k)
        return std::nullopt;
    if (const auto set = values_.constFind(*k); set != values_.cend())
        return *set;
    const quint32 from = keys_[*k].value;
    return unescapeIniValue(QStringView(text_).sliced(from, contentEnd(from) - from).trimmed().toString());
}

void IniText::set(const QString& section, const QString& key, const QString& value)
{
    const QString foldedSection = section.toCaseFolded();
    const quint32 sectionHash = hashOf(foldedSection);
    const auto foundSection = findSection(foldedSection, sectionHash);
    const quint32 s = foundSection ? *foundSection : addSection(added(section), sectionHash);
    const QString foldedKey = key.toCaseFolded();
    const quint32 hash = keyHash(sectionHash, hashOf(foldedKey));
    const auto found = findKey(s, foldedKey, hash);
    values_.insert(found ? *found : addKey(s, added(key), hash), value);
}

} // namespace ost
