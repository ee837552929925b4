#pragma once

#include <QString>

#include <sys/types.h>

namespace dabir::admin {

// Creates an empty file readable and writable by its owner only, whatever the umask: the file never exists
// with wider rights, so nothing written into it later is readable by others. Throws DataError when the file
// exists already or cannot be made.
void createPrivateFile(const QString& path);

// Leaves an existing file readable and writable by its owner only. Throws DataError when it cannot.
void makePrivate(const QString& path);

// While it lives, every file this process and the programs it starts create is owner-only, whatever the
// umask was: for files that a library or another program creates (a SQLite copy, a pg_dump archive).
// The umask is the process's: use it where one thread makes files.
class OwnerOnlyFiles {
public:
    OwnerOnlyFiles();
    ~OwnerOnlyFiles();
    OwnerOnlyFiles(const OwnerOnlyFiles&) = delete;
    OwnerOnlyFiles& operator=(const OwnerOnlyFiles&) = delete;

private:
    mode_t previous_;
};

}  // namespace dabir::admin
