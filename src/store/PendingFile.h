#pragma once
// A file written beside the one it is to replace, under no name until it is
// whole, then put in that one's place in a single step (linkat, rename): the
// workbook writer writes every workbook so (the exchange export and the
// printed lists), the settings store every settings file, and the start-up
// unlinks what a program that ended meanwhile left, in the data folder and in
// the settings folder.
//
// A process that ends before the file is put in place (killed, or the machine
// stopping) leaves nothing of it where the file system makes files without a
// name (Linux's O_TMPFILE: ext4, XFS, Btrfs, tmpfs …): the system frees the file
// with the process's last handle on it. Elsewhere (a FAT stick, a network
// share) it is written under a hidden name of its own, ".ostrevan-unfinished-"
// and eight letters, that no other file of the program bears, and held
// locked (flock) while it is written; so too, for the moment between its
// linkat to a hidden name and its rename over the old one, a file that
// replaces another. removeUnfinishedFiles() unlinks such files, but for one
// still held.
//
// The file's contents reach the disk (fsync) before it is linked or renamed to
// its name, and the folder's entry for the name after (fsync on the folder),
// as SQLite does: a power cut leaves the old file or the whole new
// one, never an empty or partial file under the name. An fsync that fails is a
// failed write: the old file stays (the folder's fails only after the linkat
// or rename, and says so as well).
// writeFileWhole() writes a file of text the same way.

#include <QByteArray>
#include <QString>

namespace ost {

// The error() of a file linked or renamed to its name, whole and fsynced, when
// the fsync of its folder then failed: the file stands under its name, but
// whether the name survives a power cut is not known. No system error number
// is negative.
constexpr int kNameNotConfirmed = -1;

class PendingFile {
public:
    // Where the file lives while it is written: without a name (O_TMPFILE)
    // where the file system allows it, else under a hidden name (the tests
    // choose the latter).
    enum class Naming { NamelessWherePossible, Hidden };

    // Makes the file, empty, in the target's folder (open with O_TMPFILE, else
    // O_CREAT | O_EXCL under a hidden name); isOpen() tells whether it could.
    explicit PendingFile(const QString& target, Naming naming = Naming::NamelessWherePossible);
    // Not put in place: nothing of it stays.
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Whether putting the file in place may replace what holds the name.
    enum class Replacing { Any, Nothing };

    bool isOpen() const { return !writePath_.isEmpty(); }
    // The path under which another library opens the file to write it (from
    // its start, truncating it) and closes it again.
    const QByteArray& writePath() const { return writePath_; }
    // Puts the written file in the target's place (linkat, else rename from
    // its hidden name), fsynced first; the old file stays whole until then.
    // False when the file is not open, when its fsync or its linkat or rename
    // fails (the old file kept), or when the fsync of the folder fails. With
    // Replacing::Nothing it takes only a name that nothing holds (linkat,
    // renameat2 with RENAME_NOREPLACE), not even a link that leads nowhere
    // (EEXIST).
    bool putInPlace(Replacing replacing = Replacing::Any);
    // The system's error number of the last failure (0 for none); EISDIR when
    // a folder holds the target's name (found before anything is written),
    // kNameNotConfirmed when the file was linked or renamed to its name but the
    // fsync of its folder failed.
    int error() const { return error_; }

private:
    bool syncWritten(); // fsync of the contents written so far

    QByteArray folder_, target_;
    QByteArray writePath_;
    QByteArray hidden_; // the hidden name while it holds the file
    int fd_ = -1;       // the file without a name
    int held_ = -1;     // the file under its hidden name, locked (flock) while it is written
    int error_ = 0;
};

// Renames from to to, without replacing whatever holds to already (a file, a
// link, one that leads nowhere: EEXIST) and without following a link there:
// renameat2 with RENAME_NOREPLACE, else link then unlink. False, errno set,
// when it cannot.
bool takeNameOf(const QByteArray& from, const QByteArray& to);

// Unlinks the files that a program ended before putting them in place left in
// the folder under their hidden names, and nothing else: not one that a
// running program holds locked (flock) while it writes it. The start-up calls
// it for the data folder (once it holds its lock) and the settings folder.
void removeUnfinishedFiles(const QString& folder);

// Writes bytes to path through a PendingFile: the old file is replaced only by
// the whole new one, fsynced, which takes the old one's permissions. False
// on a failure, error (when given) then holding the system's error number.
bool writeFileWhole(const QString& path, const QByteArray& bytes, int* error = nullptr,
                    PendingFile::Replacing replacing = PendingFile::Replacing::Any);

} // namespace ost
