// Reading the site folder: whole-file text, the connection settings file, the organisation title and the
// digits printed pages show.

#include "data/DataError.h"
#include "data/site/ReportSettings.h"
#include "data/site/ScannerSettings.h"
#include "data/site/SiteConfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace site = dabir::site;
// Tests how the site folder is read from a temporary folder: readWholeText for whole text files
// with their byte-order marks and length limit, and readConnectionPrefix, readSiteTitle,
// readReportSettings and readScannerSettings for data/site.ini. Each row writes its bytes through
// write(), and rows that may need no file first call removeSettings so an earlier row's file is
// gone. Failures come as DataError, whose text is for the clerk and whose detail names the setting
// at fault. The metatype declaration lets ScannerSettings::Mode be a data column.
Q_DECLARE_METATYPE(dabir::site::ScannerSettings::Mode)

class SiteConfigTest : public QObject {
    Q_OBJECT

private slots:
    void readWholeText_data();
    void readWholeText();
    void longFiles_data();
    void longFiles();
    void unreadableFile_data();
    void unreadableFile();
    void connectionPrefix_data();
    void connectionPrefix();
    void settingsFileFailures_data();
    void settingsFileFailures();
    void siteTitle_data();
    void siteTitle();
    void printedDigits_data();
    void printedDigits();
    void scannerSettings_data();
    void scannerSettings();

private:
    // Makes any missing parent folders, replaces the file's contents and returns its full path. A
    // file that cannot be opened stops the whole run with qFatal.
    QString write(const QString& relative, const QByteArray& bytes) {
        const QString path = dir_.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        file.write(bytes);
        // QSettings keeps a file it has read while its size and time stay the same: each file written here
        // gets a time of its own, so that two of one size written in one second are read apart.
        file.flush();
        // written_ grows before use, so the first file is stamped one second back, the third three
        // seconds back, and no two files share a time.
        file.setFileTime(QDateTime::currentDateTime().addSecs(-++written_),
                         QFileDevice::FileModificationTime);
        return path;
    }
    // Removing a file that does not exist is harmless; the result is ignored.
    void removeSettings() { QFile::remove(dir_.filePath(QStringLiteral("data/site.ini"))); }

    // One folder serves every slot and row for the object's life, so files from earlier rows
    // remain until removed or overwritten.
    QTemporaryDir dir_;
    int written_ = 0;
};

void SiteConfigTest::readWholeText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // The backslash must come through as text, just as blanks and line breaks in other rows are
    // kept rather than trimmed.
    const QString persian = QStringLiteral("سرور\\اول");
    QTest::newRow("plain") << QByteArray("darai") << QStringLiteral("darai");
    QTest::newRow("line break kept") << QByteArray("darai\r\n") << QStringLiteral("darai\r\n");
    QTest::newRow("blanks kept") << QByteArray(" sql01\\main \n") << QStringLiteral(" sql01\\main \n");
    QTest::newRow("UTF-8 without mark") << persian.toUtf8() << persian;
    // A UTF-8 byte-order mark is dropped, leaving only the text.
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + persian.toUtf8() << persian;
    QByteArray le("\xFF\xFE");
    QByteArray be("\xFE\xFF");
    // Builds UTF-16 by hand from each QChar's low and high bytes, after an FF FE mark for
    // little-endian or an FE FF mark for big-endian.
    for (QChar c : persian) {
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    QTest::newRow("UTF-16LE") << le << persian;
    QTest::newRow("UTF-16BE") << be << persian;
    // A mark with nothing after it gives an empty string, not a stray mark character.
    QTest::newRow("only a mark") << QByteArray("\xEF\xBB\xBF") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
}

void SiteConfigTest::readWholeText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const QString path = write(QStringLiteral("some.txt"), bytes);
    QCOMPARE(site::readWholeText(path), text);
}

void SiteConfigTest::longFiles_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");
    // The limit itself is allowed, and one byte more is refused.
    QTest::newRow("at the limit") << site::kLongestSiteTextFile << true;
    QTest::newRow("one byte beyond") << site::kLongestSiteTextFile + 1 << false;
    QTest::newRow("100 MB") << qint64(100) * 1024 * 1024 << false;
}

// A site text file is a few lines: one far longer is refused, with its name, before it is read whole.
void SiteConfigTest::longFiles() {
    QFETCH(qint64, size);
    QFETCH(bool, read);
    // The file is created empty and then resized, which fills it with zero bytes. Each zero byte
    // reads as one character, so the text length equals the byte count.
    const QString path = write(QStringLiteral("long/Server Name.txt"), QByteArray());
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.resize(size));
    }
    try {
        QCOMPARE(site::readWholeText(path).size(), size);
        // Fails if a file over the limit was read instead of refused.
        QVERIFY2(read, "read whole");
    } catch (const dabir::DataError& e) {
        QVERIFY2(!read, qPrintable(e.text()));
        // The refusal names the file by its native path and gives the limit in kilobytes.
        QVERIFY2(e.text().contains(QDir::toNativeSeparators(path)) &&
                     e.text().contains(QStringLiteral("64 کیلوبایت")),
                 qPrintable(e.text()));
    }
    // An endless device is refused as soon as it passes the limit.
    QVERIFY_THROWS_EXCEPTION(dabir::DataError, site::readWholeText(QStringLiteral("/dev/zero")));
}

void SiteConfigTest::unreadableFile_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("isFolder");
    // Rows cover a missing file, a file under a missing folder, and a folder in place of a file.
    QTest::newRow("missing") << QStringLiteral("Server Name.txt") << false;
    QTest::newRow("missing folder") << QStringLiteral("data/none/image.txt") << false;
    QTest::newRow("a folder") << QStringLiteral("data") << true;
}

void SiteConfigTest::unreadableFile() {
    QFETCH(QString, relative);
    QFETCH(bool, isFolder);
    if (isFolder)
        QDir(dir_.path()).mkpath(relative);
    const QString path = dir_.filePath(relative);
    try {
        site::readWholeText(path);
        QFAIL("no error");
    } catch (const dabir::DataError& e) {
        // The message starts with the quoted native path, followed by more than a few characters
        // of reason.
        const QString head = QStringLiteral("Cannot open file \"%1\". ").arg(QDir::toNativeSeparators(path));
        QVERIFY2(e.text().startsWith(head), qPrintable(e.text()));
        QVERIFY2(e.text().size() > head.size() + 3, qPrintable(e.text()));
    }
}

void SiteConfigTest::connectionPrefix_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("office");
    QTest::addColumn<QString>("prefix");
    // With only the provider named, no login or password comes from the program itself.
    QTest::newRow("office, provider only")
        << QByteArray("[office]\nprovider=SQLOLEDB.1\n") << true
        << QStringLiteral(
               "Provider=SQLOLEDB.1;Password=;Persist Security Info=True;User ID=;"
               "Initial Catalog=dabirkhane;Data Source=");
    QTest::newRow("development, provider only")
        << QByteArray("[development]\nprovider=SQLOLEDB.1\n") << false
        << QStringLiteral(
               "Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;User ID=;"
               "Initial Catalog=dabirkhane;Data Source=");
    // Quotes let the password keep its comma and do not appear in the prefix. Only the asked-for
    // kind's section is read, so the development section here has no effect.
    QTest::newRow("office, every key")
        << QByteArray(
               "[office]\nprovider=Dabir.PostgreSQL\nuser=clerk\npassword=\"s3,cret\"\ncatalog=daftar\n"
               "integrated_security=false\n[development]\nprovider=SQLOLEDB.1\n")
        << true
        << QStringLiteral(
               "Provider=Dabir.PostgreSQL;Password=s3,cret;Persist Security Info=True;User ID=clerk;"
               "Initial Catalog=daftar;Data Source=");
    // integrated_security=false switches a development site to the password form.
    QTest::newRow("development without integrated security")
        << QByteArray(
               "[office]\nprovider=x\n[development]\nprovider=Dabir.SQLite\nuser=\npassword=\n"
               "integrated_security=false\n")
        << false
        << QStringLiteral(
               "Provider=Dabir.SQLite;Password=;Persist Security Info=True;User ID=;"
               "Initial Catalog=dabirkhane;Data Source=");
    // A connect timeout goes after Persist Security Info and before User ID.
    QTest::newRow("office with a connect timeout")
        << QByteArray("[office]\nprovider=Dabir.PostgreSQL\nuser=clerk\npassword=p\nconnect_timeout=12\n")
        << true
        << QStringLiteral(
               "Provider=Dabir.PostgreSQL;Password=p;Persist Security Info=True;Connect Timeout=12;User ID=clerk;"
               "Initial Catalog=dabirkhane;Data Source=");
    // integrated_security=true gives an office site the SSPI form while still passing its User ID.
    QTest::newRow("office with integrated security")
        << QByteArray("[office]\nprovider=SQLOLEDB.1\nuser=sa\nintegrated_security=true\n") << true
        << QStringLiteral(
               "Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;User ID=sa;"
               "Initial Catalog=dabirkhane;Data Source=");
}

void SiteConfigTest::connectionPrefix() {
    QFETCH(QByteArray, ini);
    QFETCH(bool, office);
    QFETCH(QString, prefix);
    // Each row overwrites data/site.ini, and write() gives it a fresh time so the new contents are
    // read.
    write(QStringLiteral("data/site.ini"), ini);
    const auto kind = office ? site::SiteKind::Office : site::SiteKind::Development;
    QCOMPARE(site::readConnectionPrefix(dir_.path(), kind).text(), prefix);
}

void SiteConfigTest::settingsFileFailures_data() {
    QTest::addColumn<QByteArray>("ini");  // empty: no file
    QTest::addColumn<QString>("expected");
    QTest::newRow("no file") << QByteArray() << QStringLiteral("Cannot open file");
    // Asking for office when only a development section exists counts as a missing provider.
    QTest::newRow("no section") << QByteArray("[development]\nprovider=SQLOLEDB.1\n")
                                << QStringLiteral("provider");
    // A provider made only of blanks counts as missing.
    QTest::newRow("blank provider") << QByteArray("[office]\nprovider=  \nuser=a\n")
                                    << QStringLiteral("provider");
    QTest::newRow("connect timeout of no time")
        << QByteArray("[office]\nprovider=SQLOLEDB.1\nconnect_timeout=0\n")
        << QStringLiteral("connect_timeout");
    // A comment line of kLongestSettingsFile characters pushes the whole file past the settings
    // limit, and the refusal speaks in kilobytes.
    QTest::newRow("settings file beyond its limit")
        << QByteArray("[office]\nprovider=SQLOLEDB.1\n;") + QByteArray(site::kLongestSettingsFile, 'x') + "\n"
        << QStringLiteral("کیلوبایت");
    QTest::newRow("connect timeout in words")
        << QByteArray("[office]\nprovider=SQLOLEDB.1\nconnect_timeout=five\n")
        << QStringLiteral("connect_timeout");
}

void SiteConfigTest::settingsFileFailures() {
    QFETCH(QByteArray, ini);
    QFETCH(QString, expected);
    // Removing first makes sure the no file row really has no file.
    removeSettings();
    if (!ini.isEmpty())
        write(QStringLiteral("data/site.ini"), ini);
    try {
        site::readConnectionPrefix(dir_.path(), site::SiteKind::Office);
        QFAIL("no error");
    } catch (const dabir::DataError& e) {
        // What the setting is lies in the detail; the clerk's text is Persian but for the quoted path and the
        // platform's own file-open error.
        QVERIFY2(e.detail().contains(expected), qPrintable(e.detail()));
        // Outside the file-open error, the clerk's text must not name setting keys; those belong
        // in the detail.
        if (!e.text().startsWith(QStringLiteral("Cannot open file")))
            QVERIFY2(!e.text().contains(QStringLiteral("provider")) &&
                         !e.text().contains(QStringLiteral("connect_timeout")),
                     qPrintable(e.text()));
    }
}

void SiteConfigTest::siteTitle_data() {
    QTest::addColumn<QByteArray>("ini");  // empty: no file
    QTest::addColumn<QString>("title");
    const QString fallback = QStringLiteral("دبيرخانه ذيحسابي");
    const QString own = QStringLiteral("اداره امور مالي، واحد مرکزي");
    // With no file or no title key, the built-in fallback title is used.
    QTest::newRow("no file") << QByteArray() << fallback;
    QTest::newRow("no key") << QByteArray("[office]\nprovider=x\n") << fallback;
    // A quoted UTF-8 title keeps its comma and is read whole.
    QTest::newRow("UTF-8 title with a comma") << QByteArray("[site]\ntitle=\"") + own.toUtf8() + "\"\n"
                                              << own;
}

void SiteConfigTest::siteTitle() {
    QFETCH(QByteArray, ini);
    QFETCH(QString, title);
    removeSettings();
    if (!ini.isEmpty())
        write(QStringLiteral("data/site.ini"), ini);
    QCOMPARE(site::readSiteTitle(dir_.path()), title);
}

// Pages print Persian digits unless the site asks for Latin ones in so many words.
void SiteConfigTest::printedDigits_data() {
    QTest::addColumn<QByteArray>("ini");  // empty: no file
    QTest::addColumn<bool>("latin");
    QTest::newRow("no file") << QByteArray() << false;
    QTest::newRow("no section") << QByteArray("[site]\ntitle=x\n") << false;
    QTest::newRow("latin") << QByteArray("[reports]\ndigits=latin\n") << true;
    // Key and value are trimmed and compared without case, so "digits = Latin " asks for Latin
    // digits.
    QTest::newRow("latin, other case and blanks") << QByteArray("[reports]\ndigits = Latin \n") << true;
    QTest::newRow("persian") << QByteArray("[reports]\ndigits=persian\n") << false;
    // Any value other than latin, and the key outside [reports], leaves Persian digits.
    QTest::newRow("a value it does not know") << QByteArray("[reports]\ndigits=ascii\n") << false;
    QTest::newRow("the key in another section") << QByteArray("[dates]\ndigits=latin\n") << false;
}

void SiteConfigTest::printedDigits() {
    QFETCH(QByteArray, ini);
    QFETCH(bool, latin);
    removeSettings();
    if (!ini.isEmpty())
        write(QStringLiteral("data/site.ini"), ini);
    QCOMPARE(site::readReportSettings(dir_.path()).latinDigits, latin);
}

void SiteConfigTest::scannerSettings_data() {
    using Mode = site::ScannerSettings::Mode;
    QTest::addColumn<QByteArray>("ini");  // empty: no file
    QTest::addColumn<int>("resolution");
    QTest::addColumn<Mode>("mode");
    // With no file, the resolution is 300 and the mode Grey.
    QTest::newRow("no file") << QByteArray() << 300 << Mode::Grey;
    QTest::newRow("both set") << QByteArray("[scanner]\nresolution=600\nmode=colour\n") << 600
                              << Mode::Colour;
    // 75 and 1200 are the lowest and highest resolutions accepted. 74 and 2400 fall back to 300,
    // and so does text like 300dpi, which is not a plain number.
    QTest::newRow("the bounds") << QByteArray("[scanner]\nresolution=75\nmode=lineart\n") << 75
                                << Mode::Lineart;
    // Mode names are trimmed and compared without case, and "Color" is read as Colour.
    QTest::newRow("highest, other case and blanks")
        << QByteArray("[scanner]\nresolution = 1200 \nmode = Color \n") << 1200 << Mode::Colour;
    QTest::newRow("too low") << QByteArray("[scanner]\nresolution=74\n") << 300 << Mode::Grey;
    QTest::newRow("too high") << QByteArray("[scanner]\nresolution=2400\n") << 300 << Mode::Grey;
    QTest::newRow("not a number, unknown mode")
        << QByteArray("[scanner]\nresolution=300dpi\nmode=sepia\n") << 300 << Mode::Grey;
    // Keys read only from [scanner]; the same keys in another section leave the defaults.
    QTest::newRow("the keys in another section")
        << QByteArray("[reports]\nresolution=600\nmode=colour\n") << 300 << Mode::Grey;
}

void SiteConfigTest::scannerSettings() {
    using Mode = site::ScannerSettings::Mode;
    QFETCH(QByteArray, ini);
    QFETCH(int, resolution);
    QFETCH(Mode, mode);
    removeSettings();
    if (!ini.isEmpty())
        write(QStringLiteral("data/site.ini"), ini);
    const site::ScannerSettings read = site::readScannerSettings(dir_.path());
    QCOMPARE(read.resolution, resolution);
    QCOMPARE(read.mode, mode);
}

QTEST_MAIN(SiteConfigTest)
#include "tst_siteconfig.moc"
