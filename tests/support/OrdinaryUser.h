#pragma once
// An ordinary user's view of the files, for the tests of what the program
// says when a file or a folder is read-only to it: the tests run as root here,
// and root may write whatever the rights say. Called in a child process (see
// inChild in OddFiles.h), becomeOrdinaryUser() turns that process into the
// user nobody for good; run by an ordinary user already, it changes nothing.
// A folder the child works in is opened to every user first (openToAll), as
// a shared folder would be: the test's own temporary folders are its alone.

#include <QFile>
#include <QString>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ost::test {

// False when the process could not give up being root.
inline bool becomeOrdinaryUser()
{
    if (::geteuid() != 0)
        return true;
    const passwd* nobody = ::getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0 && ::geteuid() != 0;
}

// Gives a file or a folder the rights mode, for every user.
inline bool rights(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

// A folder every user may enter and write, as a shared folder is.
inline bool openToAll(const QString& folder) { return rights(folder, 0777); }

} // namespace ost::test
