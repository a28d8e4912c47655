// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExchangeFiles.h"

#include <QFile>
#include <QSaveFile>

namespace exchange {

// Each failure stores "Cannot write <path>: <reason>" in error and returns false. The data goes to
// QSaveFile's temporary file, and path itself changes only when commit succeeds.
bool SaveFileAtomically(const QString& path, const QByteArray& data, QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    // A short write counts as a failure. cancelWriting drops the temporary file, so the file
    // already at path stays as it was.
    if (file.write(data) != data.size()) {
        error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    // commit puts the complete temporary file in place of path. If it fails, the old file is still
    // there.
    if (!file.commit()) {
        error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool ReadWholeFile(const QString& path, QByteArray& data, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    // The size is checked before readAll, so a file over kMaxExchangeFileSize is never loaded into
    // memory.
    if (file.size() > kMaxExchangeFileSize) {
        error = QStringLiteral("Cannot open %1: the file is larger than %2 bytes").arg(path).arg(kMaxExchangeFileSize);
        return false;
    }
    data = file.readAll();
    // readAll returns whatever it got before an error, so the device's error state is what tells a
    // partial read from a full one. On false, data already holds those partial bytes.
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace exchange
