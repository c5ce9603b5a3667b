#pragma once
// The per-user settings store: one INI file per application in a folder.
// Applications, sections and keys are found whatever their letter case; any
// text works as a section or key name (what the file format would misread is
// escaped), so a customer's section can never reach another one. A file is
// read as UTF-8 (with or without a byte-order mark) or as UTF-16 or UTF-32
// with their mark, its lines ended by LF, CR LF or CR alone, in time linear in
// its size, and held as its text and a few numbers per section and key
// (IniText); a write keeps the file's encoding, its mark, each line's own end,
// and every line it does not change (comments, keys before the first section,
// lines it cannot make out); only the escapes it writes are read as such. A
// file larger than kMaxFileBytes, one that is not such text (another
// encoding, such as GBK), one that is there but cannot be read (its rights),
// or a name that stands for no plain file (a named pipe, a socket, a device, a
// folder, a link that leads nowhere: lstat only, never opened) is neither read
// nor written, nor is what a link leads to, nor is a file made where a link
// leads, nor in a settings folder that is, or lies behind, a link that leads
// nowhere: refusal() says so, and the start-up tells the operator; a write
// refused so, or one that fails, says why in failure(), which the ledger
// shows. A link to a plain file is read and written through, and stays a
// link. A file is written whole beside the one it replaces, under no name
// (O_TMPFILE) until then (PendingFile), so a write cut short leaves nothing
// behind.

#include "store/FileKind.h"
#include "store/IniText.h"

#include <QHash>
#include <QString>
#include <QStringConverter>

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

    // Why an application's file is not used (it is larger than kMaxFileBytes,
    // not text the store reads, cannot be read, or is no plain file: what it
    // is), naming the file, or the folder when it is missing in a folder that
    // is a link leading nowhere (then the same for every application); empty
    // while it is used.
    QString refusal(const QString& app) const;

    // Why the last write that failed did not happen, for the operator.
    const QString& failure() const { return failure_; }

    const QString& folder() const { return folder_; }

    // The stored text, or def when the application, section or key is missing.
    QString value(const QString& app, const QString& section, const QString& key,
                  const QString& def = QString()) const;
    bool contains(const QString& app, const QString& section, const QString& key) const;

    // Stores a value and writes the file at once (or when the current batch ends).
    // Returns false when the file could not be written, or is refused (failure()
    // says why): the file is then left as it was and the store forgets the
    // value, so both still hold the old settings. Inside a batch a refused value
    // fails the whole batch.
    bool setValue(const QString& app, const QString& section, const QString& key,
                  const QString& value);

    // A number that changes whenever an application's settings may have
    // changed: a value was set here, or its file changed on disk (lstat and
    // stat now). The same number means the same settings; no two stores in one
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
        // then stays), or when a value of the batch was refused: then no file is
        // written and none of its values stays. A batch inside another returns
        // true: the outer one tells.
        bool finish();
    private:
        SettingsStore& s_;
        bool open_ = true;
    };

    // Names and values as the file holds them, and read back (IniText.h):
    // called by the tests, which check that each reads back as it was and
    // that nothing else is read as an escape.
    static QString escapeName(const QString& name);
    static QString escapeValue(const QString& value);
    static QString unescapeName(const QString& text);
    static QString unescapeValue(const QString& text);

private:
    // How a file's text is written: as it was found, so that the editor that
    // saved it reads it as before, and the store reads back what it wrote.
    struct Format {
        QStringConverter::Encoding encoding = QStringConverter::Utf8;
        bool bom = false;
    };
    // Why a file is neither read nor written.
    enum class Refused { No, TooLarge, NotText, Unreadable, NotPlain, FolderNowhere };
    struct File {
        QString path;
        IniText ini; // as read or written
        Format format;
        FileLook loaded; // the file as it was when read or written
        bool dirty = false;
        Refused refused = Refused::No;
        FileKind kind = FileKind::Missing; // what the name stands for, when NotPlain
        quint64 revision = 0; // renewed whenever the values change
        void readAgain() { loaded.size = -2; } // at the next lstat, whatever it finds
    };

    File& file(const QString& app) const;
    static quint64 nextRevision();
    void reloadIfChanged(File& f) const;
    static void load(File& f);
    bool write(File& f);
    bool refuse(const QString& why);
    static QString refusedFile(const File& f);
    void forgetUnwritten();
    QString pathFor(const QString& app) const;

    QString folder_;
    mutable QHash<QString, File> files_; // keyed by the folded application name
    int batchDepth_ = 0;
    bool batchRefused_ = false; // a value of the open batch was refused
    QString failure_;
};

} // namespace ost
