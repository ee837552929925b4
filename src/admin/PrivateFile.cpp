#include "PrivateFile.h"

#include "data/DataError.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dabir::admin {

namespace {

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

void createPrivateFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kOwnerOnly);
    if (fd < 0)
        throw DataError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, systemError()));
    // The umask may have taken the owner's rights too; give them back on the open file, which no one else
    // could open in between.
    const bool rightsSet = ::fchmod(fd, kOwnerOnly) == 0;
    const QString error = rightsSet ? QString() : systemError();
    ::close(fd);
    if (!rightsSet) {
        QFile::remove(path);
        throw DataError(QStringLiteral("Cannot make \"%1\" readable by its owner only. %2").arg(path, error));
    }
}

void makePrivate(const QString& path) {
    if (::chmod(QFile::encodeName(path).constData(), kOwnerOnly) != 0)
        throw DataError(
            QStringLiteral("Cannot make \"%1\" readable by its owner only. %2").arg(path, systemError()));
}

OwnerOnlyFiles::OwnerOnlyFiles() : previous_(::umask(S_IRWXG | S_IRWXO)) {}

OwnerOnlyFiles::~OwnerOnlyFiles() {
    ::umask(previous_);
}

}  // namespace dabir::admin
