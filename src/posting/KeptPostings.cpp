/*
 * Turns a posting into a compact JSON text and back, and keeps that text in the table KeptPostings
 * with the rows it is bound to. Writing and reading walk the same tables: the word tables for each
 * choice and kFlagFields for the item flags. Reading goes through Fields, which removes each key
 * as it reads it, so done() can refuse a text with any key left over. postingFromText reads the
 * version, the staking, the amount, the year and the items, then the lines and limit only on the
 * lay-off path, and ends on done(). The store functions below wrap appendRow, exec and a
 * Statement.
 */
#include "posting/KeptPostings.h"

#include "store/Db.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <cmath>
#include <limits>

namespace ost {

namespace {

// The text's own version: a text of another is no posting this program knows.
constexpr int kVersion = 1;

// The longest note a pick or chain may carry when read back; a longer note refuses the whole text.
constexpr qsizetype kMaxNote = 256;
// A lay-off's amount is the computation's sum of stakes: bounded where a
// double still holds every whole number.
constexpr double kMaxLineAmount = 9007199254740992.0;

// The texts that name a choice, one table per choice, read and written alike.
template <typename E>
struct Word {
    E value;
    const char* text;
};
// Each table is searched by value when writing and by text when reading, so the order of its
// entries carries no meaning; a text must stay unique within its table.
constexpr Word<EntryPath> kPaths[] = {
    {EntryPath::Keypad, "keypad"}, {EntryPath::AmountMenu, "menu"}, {EntryPath::LayOff, "layoff"}};
constexpr Word<LayOffSale::Kind> kLineKinds[] = {
    {LayOffSale::Kind::Number, "number"}, {LayOffSale::Kind::Ptx, "ptx"}, {LayOffSale::Kind::Chain, "chain"}};
constexpr Word<LayOffLimit> kLimits[] = {{LayOffLimit::Loss, "loss"}, {LayOffLimit::PerNumber, "perNumber"}};

// A value missing from its table gives "", which no entry's text equals, so Fields::word would
// refuse the text written with it.
template <typename E, std::size_t N>
const char* wordOf(const Word<E> (&words)[N], E value)
{
    for (const Word<E>& w : words)
        if (w.value == value)
            return w.text;
    return "";
}

// The item flags of a board kind, one array each, named as the text names them.
struct FlagField {
    const char* key;
    std::span<bool> (*flags)(Selection&);
};

std::span<bool> numbers(Selection& s) { return s.bolSltNum; }
std::span<bool> zodiacs(Selection& s) { return s.bolSltSx; }

// postingText writes an entry's key only when some flag is set, and readItems reads each key as
// optional, so an absent key means nothing is chosen.
const FlagField kFlagFields[] = {
    {"numbers", numbers},
    {"zodiacs", zodiacs},
    {"bs", [](Selection& s) { return itemFlags(s, BoardItem::Bs); }},
    {"bsds", [](Selection& s) { return itemFlags(s, BoardItem::Bsds); }},
    {"bsdx", [](Selection& s) { return itemFlags(s, BoardItem::BsDx); }},
    {"dxds", [](Selection& s) { return itemFlags(s, BoardItem::DxDs); }},
    {"dx", [](Selection& s) { return itemFlags(s, BoardItem::Dx); }},
    {"ds", [](Selection& s) { return itemFlags(s, BoardItem::Ds); }},
    {"heds", [](Selection& s) { return itemFlags(s, BoardItem::HeDs); }},
};

// Index 0 is skipped because the flags count from 1: flags set at 1 and 3 give [1,3]. readFlags
// reads them back within 1 to size-1.
QJsonArray chosenOf(std::span<const bool> flags)
{
    QJsonArray out;
    for (std::size_t i = 1; i < flags.size(); ++i)
        if (flags[i])
            out.append(int(i));
    return out;
}

// A pick of zodiacs (多肖) or a chain (平特连肖): its size, its places and its note.
template <std::size_t N>
QJsonArray picksOf(std::span<const bool> chosen, const std::array<std::array<std::int16_t, N>, N>& places,
                   const std::array<QString, N>& notes, std::size_t first)
{
    // For each chosen size s from `first`, its places 1 to s are written in order, so a pick of
    // size 4 writes four positions; readPicks demands exactly that many.
    QJsonArray out;
    for (std::size_t s = first; s < chosen.size(); ++s) {
        if (!chosen[s])
            continue;
        QJsonArray at;
        for (std::size_t j = 1; j <= s; ++j)
            at.append(places[s][j]);
        out.append(QJsonObject{{"size", int(s)}, {"zodiacs", at}, {"note", notes[s]}});
    }
    return out;
}

// Reads the fields of a JSON object, each once and each within its bounds; a
// text with a field this reader does not ask for is refused by done().
class Fields {
public:
    // Every reader takes its key out of the object first, and any failure clears ok_ for good, so
    // done() also reports a failure whose return value was ignored.
    explicit Fields(QJsonObject o) : o_(std::move(o)) {}

    // A string "2" fails the type test and 2.5 fails the floor test. A missing key gives an
    // undefined value, which fails the type test too.
    bool whole(const char* key, double low, double high, double& out)
    {
        const QJsonValue v = take(key);
        if (!v.isDouble())
            return fail();
        const double d = v.toDouble();
        if (!(d >= low && d <= high) || std::floor(d) != d)
            return fail();
        out = d;
        return true;
    }
    // The conversion T(d) relies on the caller's bounds fitting T; the callers here pass T's own
    // limits or tighter ones, such as 0 to 2 for decimals.
    template <typename T>
    bool whole(const char* key, double low, double high, T& out)
    {
        double d = 0;
        if (!whole(key, low, high, d))
            return false;
        out = T(d);
        return true;
    }
    bool flag(const char* key, bool& out)
    {
        const QJsonValue v = take(key);
        if (!v.isBool())
            return fail();
        out = v.toBool();
        return true;
    }
    // The length counts UTF-16 units of the text: a 257-unit note fails against kMaxNote.
    bool text(const char* key, qsizetype longest, QString& out)
    {
        const QJsonValue v = take(key);
        if (!v.isString() || v.toString().size() > longest)
            return fail();
        out = v.toString();
        return true;
    }
    // An array, or none where the key is absent and `optional`.
    std::optional<QJsonArray> array(const char* key, bool optional = false)
    {
        // An absent optional key yields an empty array and is not marked as read. A key that is
        // present but holds no array fails.
        if (optional && !o_.contains(QLatin1String(key)))
            return QJsonArray{};
        const QJsonValue v = take(key);
        if (!v.isArray()) {
            fail();
            return std::nullopt;
        }
        return v.toArray();
    }
    // A text that is one of the words, into its value.
    template <typename E, std::size_t N>
    bool word(const char* key, const Word<E> (&words)[N], E& out)
    {
        // The key is taken before it is compared, so it counts as read even when no word matches.
        const QJsonValue v = take(key);
        for (const Word<E>& w : words)
            if (v.isString() && v.toString() == QLatin1String(w.text)) {
                out = w.value;
                return true;
            }
        return fail();
    }
    // has() does not take the key: the caller must still read it, or done() will refuse the text.
    bool has(const char* key) const { return o_.contains(QLatin1String(key)); }
    // Every field read and each within its bounds.
    bool done() const { return ok_ && o_.isEmpty(); }

private:
    // Removing the key is what lets done() treat any key left in the object as one this reader
    // does not know.
    QJsonValue take(const char* key)
    {
        const QJsonValue v = o_.value(QLatin1String(key));
        o_.remove(QLatin1String(key));
        return v;
    }
    bool fail() { return ok_ = false; }

    QJsonObject o_;
    bool ok_ = true;
};

// The whole numbers of an array, each once, each from low to high.
bool indexesOf(const QJsonArray& a, int low, int high, std::vector<int>& out)
{
    // Refuses the whole array on any non-number, fraction, out-of-range value or repeat: [3,3]
    // fails. Values are appended to `out`; it is never cleared.
    QSet<int> seen;
    for (const QJsonValue& v : a) {
        const double d = v.toDouble(-1);
        if (!v.isDouble() || d < low || d > high || std::floor(d) != d || seen.contains(int(d)))
            return false;
        seen.insert(int(d));
        out.push_back(int(d));
    }
    return true;
}

bool readFlags(const QJsonArray& a, std::span<bool> flags)
{
    std::vector<int> chosen;
    if (!indexesOf(a, 1, int(flags.size()) - 1, chosen))
        return false;
    for (int i : chosen)
        flags[std::size_t(i)] = true;
    return true;
}

// A pick's or a chain's places, each a zodiac position (0: a place the picker left empty).
template <std::size_t N>
bool readPicks(const QJsonArray& a, std::span<bool> chosen, std::array<std::array<std::int16_t, N>, N>& places,
               std::array<QString, N>& notes, int first)
{
    // A pick reads as {"size":4,"zodiacs":[1,5,0,9],"note":""}. Each size may appear once, each
    // position must be 0 to 12, and any extra key fails done(). A failure leaves the selection
    // partly filled, and the caller then discards the whole posting.
    for (const QJsonValue& v : a) {
        if (!v.isObject())
            return false;
        Fields f(v.toObject());
        int size = 0;
        // The test on chosen[size] refuses a second pick of the same size.
        if (!f.whole("size", first, double(chosen.size()) - 1, size) || chosen[std::size_t(size)])
            return false;
        const auto at = f.array("zodiacs");
        if (!at || at->size() != size || !f.text("note", kMaxNote, notes[std::size_t(size)]) || !f.done())
            return false;
        for (int j = 1; j <= size; ++j) {
            const QJsonValue p = (*at)[j - 1];
            const double d = p.toDouble(-1);
            if (!p.isDouble() || d < 0 || d > 12 || std::floor(d) != d)
                return false;
            places[std::size_t(size)][std::size_t(j)] = std::int16_t(d);
        }
        chosen[std::size_t(size)] = true;
    }
    return true;
}

// The fields demanded depend on the kind: a number needs which 1–49 and shown, a ptx line needs
// which 1–12, and a chain needs which 1–12 and size 2–4. A field of another kind, such as size on
// a number, stays unread and fails done().
bool readLine(const QJsonValue& v, LayOffSale& line)
{
    if (!v.isObject())
        return false;
    Fields f(v.toObject());
    if (!f.word("kind", kLineKinds, line.kind))
        return false;
    using Kind = LayOffSale::Kind;
    const bool placed = line.kind == Kind::Number ? f.whole("which", 1, 49, line.which) && f.flag("shown", line.shown)
                        : line.kind == Kind::Ptx  ? f.whole("which", 1, 12, line.which)
                                                  : f.whole("which", 1, 12, line.which) && f.whole("size", 2, 4, line.size);
    return placed && f.whole("amount", -kMaxLineAmount, kMaxLineAmount, line.amount) && f.done();
}

// The divisors must be exactly nine numbers from 0 to 12, in the order postingText writes them.
bool readStaking(Fields& f, Staking& how)
{
    if (!f.word("path", kPaths, how.path))
        return false;
    const auto divisors = f.array("divisors");
    if (!divisors || divisors->size() != 9)
        return false;
    ItemDivisors& d = how.divisors;
    // This order must match the QJsonArray in postingText; swapping two entries would load each
    // divisor into the other's field.
    std::int16_t* each[] = {&d.nBs, &d.nBsds, &d.nBsdx, &d.nSx, &d.nDxds, &d.nDx, &d.nDs, &d.nHeds, &d.nDuo};
    for (int i = 0; i < 9; ++i) {
        const double v = (*divisors)[i].toDouble(-1);
        if (!(*divisors)[i].isDouble() || v < 0 || v > 12 || std::floor(v) != v)
            return false;
        *each[i] = std::int16_t(v);
    }
    // The && chain stops at the first failure; the keys after it stay unread, but the result is
    // false anyway.
    return f.flag("meima", how.meima) && f.flag("sanlie", how.sanlie) && f.flag("meixiang", how.meixiang)
           && f.flag("ign49", how.ign49) && f.flag("sxrhm", how.sxrhm) && f.flag("szty", how.szty)
           && f.whole("decimals", 0, 2, how.decimals);
}

bool readItems(Fields& f, Selection& sel)
{
    for (const FlagField& field : kFlagFields) {
        const auto a = f.array(field.key, true);
        if (!a || !readFlags(*a, field.flags(sel)))
            return false;
    }
    if (!f.whole("count", std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max(),
                 sel.nSltNum))
        return false;
    // The mere presence of "ptx" marks 平特肖 as chosen, just as postingText writes the key only when
    // bolSltPtx is set.
    if (f.has("ptx")) {
        sel.bolSltPtx = true;
        if (!f.whole("ptx", 0, 12, sel.PtxIdx))
            return false;
    }
    const auto duo = f.array("duoXiao", true);
    const auto chains = f.array("chains", true);
    // The first sizes, 4 for 多肖 and 2 for chains, match the ones postingText passes to picksOf.
    return duo && chains && readPicks(*duo, sel.bolSltDuoXiao, sel.DuoXiaoSx, sel.DuoXiaoBeiZhu, 4)
           && readPicks(*chains, sel.bolSltPtlx, sel.PtlSx, sel.PtlBeiZhu, 2);
}

} // namespace

QString postingText(const Posting& p)
{
    const Staking& how = p.how;
    const ItemDivisors& d = how.divisors;
    QJsonObject o{{"v", kVersion},
                  {"path", wordOf(kPaths, how.path)},
                  {"amount", p.amount},
                  {"meima", how.meima},
                  {"sanlie", how.sanlie},
                  {"meixiang", how.meixiang},
                  {"ign49", how.ign49},
                  {"sxrhm", how.sxrhm},
                  {"szty", how.szty},
                  {"decimals", how.decimals},
                  {"divisors", QJsonArray{d.nBs, d.nBsds, d.nBsdx, d.nSx, d.nDxds, d.nDx, d.nDs, d.nHeds, d.nDuo}},
                  {"year", p.year},
                  {"count", p.items.nSltNum}};
    // A copy is made because field.flags takes a non-const Selection, while p is const here.
    Selection items = p.items;
    for (const FlagField& field : kFlagFields)
        if (const QJsonArray chosen = chosenOf(field.flags(items)); !chosen.isEmpty())
            o.insert(QLatin1String(field.key), chosen);
    if (p.items.bolSltPtx)
        o.insert(QLatin1String("ptx"), p.items.PtxIdx);
    if (const auto a = picksOf<7>(p.items.bolSltDuoXiao, p.items.DuoXiaoSx, p.items.DuoXiaoBeiZhu, 4); !a.isEmpty())
        o.insert(QLatin1String("duoXiao"), a);
    if (const auto a = picksOf<5>(p.items.bolSltPtlx, p.items.PtlSx, p.items.PtlBeiZhu, 2); !a.isEmpty())
        o.insert(QLatin1String("chains"), a);
    // Lines and limit are written only on the lay-off path; on any other path postingFromText
    // leaves them unread, so a text that holds them fails done().
    if (how.path == EntryPath::LayOff) {
        QJsonArray lines;
        for (const LayOffSale& l : p.layOff) {
            QJsonObject line{{"kind", wordOf(kLineKinds, l.kind)}, {"which", l.which}, {"amount", double(l.amount)}};
            if (l.kind == LayOffSale::Kind::Number)
                line.insert(QLatin1String("shown"), l.shown);
            if (l.kind == LayOffSale::Kind::Chain)
                line.insert(QLatin1String("size"), l.size);
            lines.append(line);
        }
        o.insert(QLatin1String("lines"), lines);
        o.insert(QLatin1String("limit"), wordOf(kLimits, p.limit));
    }
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

std::optional<Posting> postingFromText(QStringView text)
{
    // A text over kMaxKeptText is refused before it is converted or parsed.
    if (text.size() > kMaxKeptText)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    Fields f(doc.object());
    Posting p;
    int version = 0;
    // The version must equal kVersion exactly; a text of any other version is refused before any
    // other field is read.
    if (!f.whole("v", kVersion, kVersion, version) || !readStaking(f, p.how)
        || !f.whole("amount", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
                    p.amount)
        || !f.whole("year", std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max(),
                    p.year)
        || !readItems(f, p.items))
        return std::nullopt;
    // On the lay-off path both lines and limit are required; an empty lines array is accepted.
    if (p.how.path == EntryPath::LayOff) {
        const auto lines = f.array("lines");
        if (!lines || !f.word("limit", kLimits, p.limit))
            return std::nullopt;
        for (const QJsonValue& v : *lines) {
            LayOffSale line;
            if (!readLine(v, line))
                return std::nullopt;
            p.layOff.push_back(line);
        }
    }
    // This final check refuses any key that no reader above asked for.
    if (!f.done())
        return std::nullopt;
    return p;
}

// {"XiaZu",12} and {"Tema",40} give "XiaZu:12 Tema:40"; an empty binding gives "".
QString bindingText(const RowBinding& rows)
{
    QStringList out;
    for (const BoundRow& r : rows)
        out << r.table + u':' + QString::number(r.rowid);
    return out.join(u' ');
}

std::optional<RowBinding> bindingFromText(QStringView text)
{
    RowBinding out;
    // Runs of spaces are skipped. An empty or blank text yields no parts and ends as nullopt
    // below.
    for (const QStringView part : text.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype colon = part.indexOf(u':');
        bool whole = false;
        // Without a colon, `whole` stays false and the part is refused. "Tema:0" and "Tema:x" fail
        // too.
        const qint64 rowid = colon < 0 ? 0 : part.mid(colon + 1).toLongLong(&whole);
        const QString table = part.left(colon).toString();
        // Table names are matched without regard to case but kept as written.
        if (!whole || rowid <= 0 || !postingTableNames().contains(table, Qt::CaseInsensitive))
            return std::nullopt;
        out.push_back({table, rowid});
    }
    if (out.empty())
        return std::nullopt;
    return out;
}

// Stores the four columns through appendRow; the posting and the binding go in as their texts.
bool keepPosting(QSqlDatabase& db, const QString& time, const QString& name, const Posting& p, const RowBinding& rows,
                 QString* error)
{
    return appendRow(db, kKeptTable,
                     {{QStringLiteral("Time"), time}, {QStringLiteral("Name"), name},
                      {QStringLiteral("Posting"), postingText(p)}, {QStringLiteral("Rows"), bindingText(rows)}},
                     error);
}

std::optional<std::vector<KeptPosting>> keptPostingsAt(QSqlDatabase& db, const QString& time, QString* error)
{
    return keptPostingsAt(sqliteHandle(db), time, error);
}

// A row whose text does not read as a posting is skipped, and its rowid is noted in *unread where
// given. A binding that does not read back is kept as nullopt beside a posting that does.
std::optional<std::vector<KeptPosting>> keptPostingsAt(sqlite3* handle, const QString& time, QString* error,
                                                       std::vector<qint64>* unread)
{
    Statement rows(handle,
                   QStringLiteral("SELECT rowid, Name, Posting, Rows FROM KeptPostings WHERE Time = ? ORDER BY rowid"),
                   {time});
    if (!rows.ok()) {
        if (error)
            *error = rows.error();
        return std::nullopt;
    }
    std::vector<KeptPosting> out;
    while (rows.next()) {
        const auto text = rows.text16(2);
        auto p = postingFromText(QStringView(text.data(), qsizetype(text.size())));
        if (!p) {
            if (unread)
                unread->push_back(rows.integer(0));
            continue;
        }
        out.push_back({rows.integer(0), rows.text(1), std::move(*p), bindingFromText(rows.text(3))});
    }
    // next() returns false both at the last row and on an error, so failed() is checked to tell
    // them apart.
    if (rows.failed()) {
        if (error)
            *error = rows.error();
        return std::nullopt;
    }
    return out;
}

// Both columns are rewritten together, so the kept posting and its binding change as one.
bool rewriteKeptPosting(QSqlDatabase& db, qint64 rowid, const Posting& p, const RowBinding& rows, QString* error)
{
    return exec(db, QStringLiteral("UPDATE KeptPostings SET Posting = ?, Rows = ? WHERE rowid = ?"),
                {postingText(p), bindingText(rows), rowid}, error);
}

bool bindKeptPosting(QSqlDatabase& db, qint64 rowid, const RowBinding& rows, QString* error)
{
    return exec(db, QStringLiteral("UPDATE KeptPostings SET Rows = ? WHERE rowid = ?"), {bindingText(rows), rowid},
                error);
}

// Deletes only the kept row; the posting's own rows stay untouched.
bool dropKeptPosting(QSqlDatabase& db, qint64 rowid, QString* error)
{
    return exec(db, QStringLiteral("DELETE FROM KeptPostings WHERE rowid = ?"), {rowid}, error);
}

} // namespace ost
