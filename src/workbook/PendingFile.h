#pragma once
// A file written beside the one it is to replace, under no name until it is
// whole, then put in that one's place in a single step: the workbook writer
// writes every workbook so (the exchange export and the printed lists), and
// the start-up removes what a program that ended meanwhile left.
//
// A process that ends before the file is put in place (killed, or the machine
// stopping) leaves nothing of it where the file system makes files without a
// name (Linux's O_TMPFILE: ext4, XFS, Btrfs, tmpfs …): the system frees the file
// with the process's last handle on it. Elsewhere (a FAT stick, a network
// share) it is written under a hidden name of its own, ".ostrevan-unfinished-"
// and eight letters, that no other file of the program bears; so too, for the
// moment between its naming and its taking the old one's place, a file that
// replaces another. removeUnfinishedFiles() takes such files away.

#include <QByteArray>
#include <QString>

namespace ost {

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

    bool isOpen() const { return !writePath_.isEmpty(); }
    // The path under which another library opens the file to write it (from
    // its start, truncating it) and closes it again.
    const QByteArray& writePath() const { return writePath_; }
    // Puts the written file in the target's place; the old file stays whole
    // until then. False when the file is not open or cannot take the place.
    bool putInPlace();
    // The system's error number of the last failure (0 for none).
    int error() const { return error_; }

private:
    QByteArray folder_, target_;
    QByteArray writePath_;
    QByteArray hidden_; // the hidden name while it holds the file
    int fd_ = -1;       // the file without a name
    int error_ = 0;
};

// Removes the files that a program ended before putting them in place left in
// the folder under their hidden names, and nothing else. Only while no other
// program writes there: the start-up calls it once it holds the data folder's lock.
void removeUnfinishedFiles(const QString& folder);

} // namespace ost
