#pragma once
// A file written beside the one it is to replace, under no name until it is
// whole, then put in that one's place in a single step: the workbook writer
// writes every workbook so (the exchange export and the printed lists), the
// settings store every settings file, and the start-up removes what a
// program that ended meanwhile left, in the data folder and in the settings
// folder.
//
// A process that ends before the file is put in place (killed, or the machine
// stopping) leaves nothing of it where the file system makes files without a
// name (Linux's O_TMPFILE: ext4, XFS, Btrfs, tmpfs …): the system frees the file
// with the process's last handle on it. Elsewhere (a FAT stick, a network
// share) it is written under a hidden name of its own, ".ostrevan-unfinished-"
// and eight letters, that no other file of the program bears, and held
// locked (flock) while it is written; so too, for the moment between its
// naming and its taking the old one's place, a file that replaces another.
// removeUnfinishedFiles() takes such files away, but for one still held.
//
// The file's contents reach the disk (fsync) before it takes its name, and the
// folder's entry for the name after, as QSaveFile and SQLite do: a power cut
// leaves the old file or the whole new one, never an empty or partial file
// under the name. A sync that fails is a failed write: the old file stays (the
// folder's sync fails only after the name is taken, and says so as well).
// writeFileWhole() writes a file of text the same way.

#include <QByteArray>
#include <QString>

namespace ost {

// The error() of a file that took its name, whole and synced, when the disk
// then failed its folder's sync: the file stands under its name, but whether
// the name survives a power cut is not known. No system error number is
// negative.
constexpr int kNameNotConfirmed = -1;

class PendingFile {
public:
    // Where the file lives while it is written: without a name where the file
    // system allows it, else under a hidden name (the tests choose the latter).
    enum class Naming { NamelessWherePossible, Hidden };

    // Makes the file, empty, in the target's folder; isOpen() tells whether it could.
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
    // Puts the written file in the target's place, synced to the disk first;
    // the old file stays whole until then. False when the file is not open,
    // cannot reach the disk or cannot take the place (the old file kept), or
    // when the folder's new entry cannot reach the disk. With
    // Replacing::Nothing it takes only a name that nothing holds, not even a
    // link that leads nowhere (EEXIST).
    bool putInPlace(Replacing replacing = Replacing::Any);
    // The system's error number of the last failure (0 for none); EISDIR when
    // a folder holds the target's name (found before anything is written),
    // kNameNotConfirmed when the file took its name but its folder's sync failed.
    int error() const { return error_; }

private:
    bool syncWritten(); // the contents written so far, to the disk

    QByteArray folder_, target_;
    QByteArray writePath_;
    QByteArray hidden_; // the hidden name while it holds the file
    int fd_ = -1;       // the file without a name
    int held_ = -1;     // the file under its hidden name, locked while it is written
    int error_ = 0;
};

// Gives a file the name to, without replacing whatever holds it already (a
// file, a link, one that leads nowhere: EEXIST) and without following a link
// there; the name from goes. False, errno set, when it cannot.
bool takeNameOf(const QByteArray& from, const QByteArray& to);

// Removes the files that a program ended before putting them in place left in
// the folder under their hidden names, and nothing else: not one that a
// running program holds locked while it writes it. The start-up calls it for
// the data folder (once it holds its lock) and the settings folder.
void removeUnfinishedFiles(const QString& folder);

// Writes bytes to path through a PendingFile: the old file is replaced only by
// the whole new one, on the disk, which takes the old one's permissions. False
// on a failure, error (when given) then holding the system's error number.
bool writeFileWhole(const QString& path, const QByteArray& bytes, int* error = nullptr,
                    PendingFile::Replacing replacing = PendingFile::Replacing::Any);

} // namespace ost
