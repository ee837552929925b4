/*
 * Tests the password functions: a hash made by hashPassword verifies its own password but not a
 * near miss, a stored value that is not a whole hash verifies nothing, and two hashes of the same
 * password differ.
 */
#include "admin/SiteSetup.h"
#include "data/security/PasswordHash.h"

#include <QTest>

using namespace dabir::security;

class TestPasswordHash : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void notAHash_data();
    void notAHash();
    void saltedEachTime();
};

void TestPasswordHash::roundTrip_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("wrong");

    QTest::newRow("latin") << "587916"
                           << "587917";
    // The built-in password, and the same text with the Arabic kaf in place of the Persian one.
    QString arabicKaf = dabir::admin::kDefaultBuiltinPassword;
    // Swaps U+06A9 for U+0643; the check on the next line makes sure the built-in password
    // contains the first, so the row really tests something.
    arabicKaf.replace(QChar(0x06A9), QChar(0x0643));
    QVERIFY(arabicKaf != dabir::admin::kDefaultBuiltinPassword);
    QTest::newRow("persian letters") << dabir::admin::kDefaultBuiltinPassword << arabicKaf;
    QTest::newRow("blank inside") << "pass word"
                                  << "password";
    QTest::newRow("trailing blank matters") << "secret "
                                            << "secret";
    QTest::newRow("letter case matters") << "Secret"
                                         << "secret";
    // An empty password still hashes, and a single blank does not match it.
    QTest::newRow("empty") << ""
                           << " ";
    // A 300-character password must not verify against its first 299 characters.
    QTest::newRow("long") << QString(300, QLatin1Char('x')) << QString(299, QLatin1Char('x'));
}

void TestPasswordHash::roundTrip() {
    QFETCH(QString, password);
    QFETCH(QString, wrong);

    const QString hash = hashPassword(password);
    QVERIFY(hash.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(looksLikePasswordHash(hash));
    // The users table keeps it in a column of 255 characters.
    QVERIFY(hash.size() <= 255);
    QVERIFY(verifyPassword(hash, password));
    QVERIFY(!verifyPassword(hash, wrong));
}

void TestPasswordHash::notAHash_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");

    QTest::newRow("plain text equal to typed") << "587916"
                                               << "587916";
    QTest::newRow("empty stored") << ""
                                  << "";
    QTest::newRow("prefix only") << "$argon2id$"
                                 << "";
    // The first 40 characters of a real hash begin like a hash but stop short.
    QTest::newRow("truncated hash") << hashPassword(QStringLiteral("abc")).left(40) << "abc";
    QTest::newRow("other scheme") << "$2y$10$abcdefghijklmnopqrstuv"
                                  << "abc";
}

void TestPasswordHash::notAHash() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    // A plain stored value never verifies, even when it equals the typed text.
    QVERIFY(!verifyPassword(stored, typed));
}

void TestPasswordHash::saltedEachTime() {
    const QString a = hashPassword(QStringLiteral("1234"));
    const QString b = hashPassword(QStringLiteral("1234"));
    // Two hashes of the same password differ, yet each verifies it.
    QVERIFY(a != b);
    QVERIFY(verifyPassword(a, QStringLiteral("1234")));
    QVERIFY(verifyPassword(b, QStringLiteral("1234")));
}

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"
