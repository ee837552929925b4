#include "FuzzEntries.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// Every input kept under fuzz/regressions/<target>/ runs through the target's entry again: a case the
// fuzzer once crashed on must now pass quietly (under the sanitizers in the sanitizer build).
class FuzzRegressionsTest : public QObject {
    Q_OBJECT

private slots:
    void keptInputsPass_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");
        const QDir cases(QStringLiteral(DABIR_FUZZ_CASES));
        for (const QString& target : {QStringLiteral("filter"), QStringLiteral("config")}) {
            const QDir folder(cases.filePath(target));
            const QStringList files = folder.entryList(QDir::Files, QDir::Name);
            QVERIFY2(!files.isEmpty(), qPrintable(folder.path() + " holds no inputs"));
            for (const QString& file : files)
                QTest::newRow(qPrintable(target + u'/' + file)) << target << folder.filePath(file);
        }
    }
    void keptInputsPass() {
        QFETCH(QString, target);
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray input = file.readAll();
        const auto* data = reinterpret_cast<const std::uint8_t*>(input.constData());
        if (target == QLatin1String("filter"))
            dabir::fuzz::filterInput(data, static_cast<std::size_t>(input.size()));
        else
            dabir::fuzz::configInput(data, static_cast<std::size_t>(input.size()));
    }
};

QTEST_GUILESS_MAIN(FuzzRegressionsTest)
#include "tst_regressions.moc"
