#pragma once

// A SANE configuration of a test's own: SANE_CONFIG_DIR points at a temporary folder whose dll.conf names
// the backends (none, or SANE's "test" backend) and whose test.conf sets that backend's defaults, so that a
// developer's own scanners never take part. SANE reads it when it starts: make the configuration before the
// first scanner of the test searches.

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
        if (previous_.isNull())
            qunsetenv("SANE_CONFIG_DIR");
        else
            qputenv("SANE_CONFIG_DIR", previous_);
    }
    SaneConfig(const SaneConfig&) = delete;
    SaneConfig& operator=(const SaneConfig&) = delete;

private:
    void write(const QStringList& backends, const QStringList& testLines) {
        QVERIFY(folder_.isValid());
        writeLines(QStringLiteral("dll.conf"), backends);
        writeLines(QStringLiteral("test.conf"), testLines);
        previous_ = qgetenv("SANE_CONFIG_DIR");
        if (!qEnvironmentVariableIsSet("SANE_CONFIG_DIR"))
            previous_ = QByteArray();
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(folder_.path()));
    }
    void writeLines(const QString& name, const QStringList& lines) {
        QFile file(QDir(folder_.path()).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (const QString& line : lines) file.write(line.toUtf8() + '\n');
    }

    QTemporaryDir folder_;
    QByteArray previous_;
};

}  // namespace dabir::test
