#pragma once

// A SANE configuration of a test's own: SANE_CONFIG_DIR points at a temporary folder whose dll.conf names
// the backends (none, or SANE's "test" backend) and whose test.conf sets that backend's defaults, so that a
// developer's own scanners never take part. SANE reads the files each time it starts, but takes the folder
// from SANE_CONFIG_DIR only once in a process: every configuration of a process is written into one folder,
// and the one it replaced is written back when it goes.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace dabir::test {

class SaneConfig {
public:
    // No backend at all: SANE finds no device.
    SaneConfig() { write({}, {}); }
    // The test backend with `testLines` in its test.conf (one setting a line, as "number_of_devices 2").
    explicit SaneConfig(const QStringList& testLines) { write({QStringLiteral("test")}, testLines); }
    ~SaneConfig() {
        replace(QStringLiteral("dll.conf"), previousBackends_);
        replace(QStringLiteral("test.conf"), previousTest_);
    }
    SaneConfig(const SaneConfig&) = delete;
    SaneConfig& operator=(const SaneConfig&) = delete;

private:
    // The process's one folder, named to SANE before it first starts.
    static QString folder() {
        static QTemporaryDir dir;
        static const bool named = qputenv("SANE_CONFIG_DIR", QFile::encodeName(dir.path()));
        Q_UNUSED(named);
        return dir.path();
    }

    void write(const QStringList& backends, const QStringList& testLines) {
        previousBackends_ = replace(QStringLiteral("dll.conf"), joined(backends));
        previousTest_ = replace(QStringLiteral("test.conf"), joined(testLines));
    }

    static QByteArray joined(const QStringList& lines) {
        QByteArray text;
        for (const QString& line : lines) text += line.toUtf8() + '\n';
        return text;
    }

    // Writes a file of the folder; what it held before.
    static QByteArray replace(const QString& name, const QByteArray& text) {
        QFile file(QDir(folder()).filePath(name));
        QByteArray before;
        if (file.open(QIODevice::ReadOnly))
            before = file.readAll();
        file.close();
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text);
        return before;
    }

    QByteArray previousBackends_;
    QByteArray previousTest_;
};

}  // namespace dabir::test
