#pragma once
// One settings file's text, held once, and its sections and keys found in it
// by their names whatever their letter case: what the settings store
// (SettingsStore) reads values from and writes back. Each section and key is
// a few numbers pointing into the text (where its name, its value and its line
// lie), found through one table for the sections and one for the keys, so a
// file takes a small constant times its size in memory however its lines are
// made up. A value set here is held beside the text until the text is
// composed again for the write: every character the new values do not touch
// stays as it was, each line's own end with it.
//
// Terms: a section's head is the line "[name]"; a key is a line "name=value"
// under a head (a key before the first head, a comment, a line that is neither
// are kept, never read); a name or value is written escaped (escapeIniName,
// escapeIniValue) and read unescaped. Two heads of one name, whatever its case,
// are one section; a key named twice in it takes its last line's value.
// IniText.cpp reads the text and finds in it; IniTextWrite.cpp composes it
// again with the values set, and holds the escapes both ways.

#include <QHash>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace ost {

// Escaping of names and values as the file holds them: '%' and every control
// character become "%" and four lower-case hex digits, and so do a name's '[',
// ']', '=', ';', '#', and a space at either end of either. Reading back
// decodes those escapes alone, each where the writer makes it, so a file
// typed by hand reads as typed: "%20be", "%E5%BC%80" or a name's "%0020"
// inside it stay text.
QString escapeIniName(const QString& name);
QString escapeIniValue(const QString& value);
QString unescapeIniName(const QString& text);
QString unescapeIniValue(const QString& text);

class IniText {
public:
    IniText();

    // Takes a file's text (without its byte-order mark). False, holding
    // nothing, when a line outside a comment holds a NUL character (text of
    // another encoding read as this one).
    bool read(QString text);
    void clear();

    // A key's value, or nullopt when the section or the key is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;
    // Sets a key's value, adding the section and the key when missing.
    void set(const QString& section, const QString& key, const QString& value);

    // The text with the values set since it was read: a changed key keeps its
    // line up to its value and that line's end, a new key follows the last
    // line of its section, a new section comes at the end after a blank line.
    // Every line ends as it did; a new line, and a last line that had no end,
    // end as the first line does (LF in a text without one), save that a new
    // line's CR alone before a line that starts with LF (an empty line ended
    // by LF alone) is written CR LF, so that the two stay two lines.
    QString composed() const;

    // What ends a line: LF, CR, or both in that order.
    static bool isLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }

private:
    static constexpr quint32 kNone = 0xffffffffu;
    // A name: a stretch of the text, escaped, or one set here (in names_,
    // unescaped) when size is kNone.
    struct Name {
        quint32 at = 0;
        quint32 size = kNone;
    };
    struct Section {
        Name name;
        quint32 last = kNone; // where the content of its last head or key line ends
    };
    struct Key {
        Name name;
        quint32 section = 0;
        quint32 value = kNone; // just after its '=', kNone for a key set here
    };
    // An open-addressed table of records found by hash (see insertIn).
    struct Table {
        std::vector<quint64> cells;
        std::size_t count = 0;
    };

    QString nameText(const Name& n) const; // unescaped, as first written
    QString folded(const Name& n) const;
    quint32 hashOf(const QString& foldedName) const;
    quint32 hashOf(const Name& n) const;
    quint32 keyHash(quint32 sectionHash, quint32 nameHash) const;
    bool same(const Name& n, const QString& foldedName) const;
    bool same(const Name& a, const Name& b) const;
    Name added(const QString& name);

    std::optional<quint32> findSection(const QString& foldedName, quint32 hash) const;
    std::optional<quint32> findKey(quint32 section, const QString& foldedName, quint32 hash) const;
    quint32 addSection(const Name& n, quint32 hash);
    quint32 addKey(quint32 section, const Name& n, quint32 hash);
    quint32 contentEnd(quint32 from) const; // where the line that holds from ends, before its end
    struct Line;
    Line lineAt(qsizetype from, qsizetype end, std::optional<quint32>& headHash) const;
    void take(const Line& line, quint32& current);
    qsizetype lineEndSize(qsizetype at) const;
    QString keyLine(quint32 key) const; // a key set here, with its line's end
    QString newSections() const;

    QString text_;
    QString lineEnd_;
    std::vector<Section> sections_;
    std::vector<Key> keys_;
    Table sectionTable_, keyTable_;
    quint32 readSections_ = 0, readKeys_ = 0; // those of the text; the rest are set here
    std::vector<QString> names_;              // the names set here that the text lacks
    QHash<quint32, QString> values_;          // the values set here, by key
    std::size_t seed_;
};

} // namespace ost
