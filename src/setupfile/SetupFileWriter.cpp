/*
 * Checks the target with stat, then lets QSaveFile collect the bytes and swap them in on commit.
 * Failures come back as text, so an empty result means success.
 */
#include "setupfile/SetupFileWriter.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace vx {

std::string WriteFileWhole(const std::string& path, const std::string& bytes)
{
    const QByteArray localPath = QByteArray::fromStdString(path);
    struct stat status {};
    if (::stat(localPath.constData(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return "the name is a folder";
        if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return "the file is read-only";
    } else if (errno != ENOENT) {
        // ENOENT is let through because a new file has no status yet.
        return std::strerror(errno);
    }
    QSaveFile file(QFile::decodeName(localPath));
    // Never fall back to writing over the target in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString().toStdString();
    // A short write counts as a failure. The error text is fetched before cancelWriting, which
    // discards the temporary file.
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        const std::string error = file.errorString().toStdString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString().toStdString();
    return {};
}

} // namespace vx
