#pragma once
// The per-user settings store: one INI file per application in a folder.
// Applications, sections and keys are found whatever their letter case; any
// text works as a section or key name (what the file format would misread is
// escaped), so a customer's section can never reach another one. A file is
// read in time linear in its size; one larger than kMaxFileBytes is neither
// read nor written (refusal() says so, and the start-up tells the operator).

#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <vector>

namespace ost {

class SettingsStore {
public:
    // folder: where the INI files live (made when the first value is written).
    explicit SettingsStore(QString folder);

    // The default folder: $XDG_CONFIG_HOME/Ostrevan, else ~/.config/Ostrevan.
    static QString defaultFolder();

    // The largest settings file read. A larger one is left as it is: its
    // values read as missing and none is written to it.
    static constexpr qint64 kMaxFileBytes = qint64(8) << 20;

    // Why an application's file is not used (it is larger than kMaxFileBytes),
    // naming the file; empty while it is used.
    QString refusal(const QString& app) const;

    const QString& folder() const { return folder_; }

    // The stored text, or def when the application, section or key is missing.
    QString value(const QString& app, const QString& section, const QString& key,
                  const QString& def = QString()) const;
    bool contains(const QString& app, const QString& section, const QString& key) const;

    // Stores a value and writes the file at once (or when the current batch ends).
    // Returns false when the file could not be written, or is refused: the file
    // is then left as it was and the store forgets the value, so both still hold
    // the old settings.
    bool setValue(const QString& app, const QString& section, const QString& key,
                  const QString& value);

    // A number that changes whenever an application's settings may have
    // changed: a value was set here, or its file changed on disk (looked at
    // now). The same number means the same settings; no two stores in one
    // program hand out the same number.
    quint64 revision(const QString& app) const;

    // Groups several writes into one write of each touched file.
    class Batch {
    public:
        explicit Batch(SettingsStore& s) : s_(s) { ++s_.batchDepth_; }
        ~Batch() { finish(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Ends the batch; the outermost one writes the touched files. False when
        // a file could not be written (as for setValue, none of the batch's values
        // then stays). A batch inside another returns true: the outer one tells.
        bool finish();
    private:
        SettingsStore& s_;
        bool open_ = true;
    };

    // Escaping of names and values as written in the file (exposed for tests).
    static QString escapeName(const QString& name);
    static QString escapeValue(const QString& value);
    static QString unescape(const QString& text);

private:
    struct Entry {
        QString key;   // as first written
        QString value;
    };
    struct Section {
        QString name;  // as first written
        std::vector<Entry> entries;
        QHash<QString, std::size_t> index; // folded key -> its entry
        Entry& entry(const QString& key);  // found or added
    };
    struct File {
        QString path;
        std::vector<Section> sections;
        QHash<QString, std::size_t> index; // folded name -> its section
        QDateTime loadedStamp;
        qint64 loadedSize = -1;
        bool dirty = false;
        bool refused = false; // larger than kMaxFileBytes: neither read nor written
        quint64 revision = 0; // renewed whenever the sections change
        const Section* find(const QString& name) const;
        Section& section(const QString& name); // found or added
    };

    File& file(const QString& app) const;
    static quint64 nextRevision();
    void reloadIfChanged(File& f) const;
    static void load(File& f);
    static void takeLine(File& f, Section*& current, QStringView line);
    bool write(File& f);
    static bool writeSections(QIODevice& out, const File& f);
    QString pathFor(const QString& app) const;

    QString folder_;
    mutable QHash<QString, File> files_; // keyed by the folded application name
    int batchDepth_ = 0;
};

} // namespace ost
