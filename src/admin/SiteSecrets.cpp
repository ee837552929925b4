/*
 * Names the site's secrets, reads them from an owner-only secrets file, and picks each value from
 * that file, the environment, a person at the prompt or the random source, in that order. The
 * tables of secrets are built once on first use and live until the program ends, so findSiteSecret
 * can hand out pointers into them. SecretsFile checks the whole file in its constructor and keeps
 * only the name-value pairs. SecretSources asks it first for each secret, and chooseAccountSecrets
 * walks accountSecrets() in list order, so the prompts come in that order.
 */
#include "SiteSecrets.h"

#include "SiteSetup.h"
#include "data/DataError.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <sys/stat.h>

namespace dabir::admin {

// Four account secrets. Their order sets the order of the prompts in chooseAccountSecrets, of the
// names in siteSecretNames and of the hashes that writeAccountSettings makes.
const QList<SiteSecret>& accountSecrets() {
    static const QList<SiteSecret> secrets = {
        {QStringLiteral("admin-password"), QStringLiteral("DABIRKHANE_ADMIN_PASSWORD"),
         QStringLiteral("password of the built-in account (%1)").arg(kBuiltinUser), kDefaultBuiltinPassword,
         QLatin1String(kBuiltinPasswordHashKey)},
        {QStringLiteral("gate-password"), QStringLiteral("DABIRKHANE_GATE_PASSWORD"),
         QStringLiteral("insert-gate password (opens every list for writing)"), kGatePassword,
         QLatin1String(kGatePasswordHashKey)},
        {QStringLiteral("access-code"), QStringLiteral("DABIRKHANE_ACCESS_CODE"),
         QStringLiteral("access code of the users window"), kAccessCode, QLatin1String(kAccessCodeHashKey)},
        {QStringLiteral("delete-code"), QStringLiteral("DABIRKHANE_DELETE_CODE"),
         QStringLiteral("code that lets the record search delete letters"), kSearchCode,
         QLatin1String(site::kSearchCodeHashKey)},
    };
    return secrets;
}

// Its published value is the password that a default SiteOptions carries. Its empty hash key makes
// isAccountSecret false, so writeSiteSecret stores the value as typed in the connection group.
const SiteSecret& databasePasswordSecret() {
    static const SiteSecret secret{QStringLiteral("database-password"),
                                   QStringLiteral("DABIRKHANE_DATABASE_PASSWORD"),
                                   QStringLiteral("password of the database login"),
                                   SiteOptions().password,
                                   {}};
    return secret;
}

// Account secrets are searched first. The pointer returned is into static storage and stays valid,
// and any other name, the empty one included, gives nullptr.
const SiteSecret* findSiteSecret(const QString& name) {
    for (const SiteSecret& secret : accountSecrets()) {
        if (secret.name == name)
            return &secret;
    }
    return name == databasePasswordSecret().name ? &databasePasswordSecret() : nullptr;
}

QString siteSecretNames() {
    QStringList names;
    for (const SiteSecret& secret : accountSecrets()) names << secret.name;
    names << databasePasswordSecret().name;
    return names.join(QStringLiteral(", "));
}

// bounded() draws each of the 12 characters evenly from the 31 of the alphabet, so each character
// adds about 4.95 bits.
QString randomSecret() {
    static const QString alphabet = QStringLiteral("abcdefghjkmnpqrstuvwxyz23456789");
    QString value;
    for (int i = 0; i < 12; ++i)
        value += alphabet.at(int(QRandomGenerator::system()->bounded(quint32(alphabet.size()))));
    return value;
}

// stat checks the path before the file is opened: a missing path or one that is not a regular file
// is refused, and so is any group or other bit, so mode 0600 or 0400 passes while 0640 or 0604
// fails.
SecretsFile::SecretsFile(const QString& path) : path_(path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        throw DataError(QStringLiteral("The secrets file \"%1\" is not a file that can be read").arg(path));
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw DataError(
            QStringLiteral("The secrets file \"%1\" may be read or changed by others than its owner; "
                           "make it owner-only first (chmod 600)")
                .arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    // Reading one byte past kLongest finds a too-long file without reading all of it: a read of
    // 65537 bytes exceeds the 65536 allowed.
    const QByteArray bytes = file.read(kLongest + 1);
    if (bytes.size() > kLongest)
        throw DataError(
            QStringLiteral("The secrets file \"%1\" is longer than %2 bytes").arg(path).arg(kLongest));
    if (bytes.contains('\0'))
        throw DataError(QStringLiteral("The secrets file \"%1\" holds a NUL byte").arg(path));
    // With the stateless flag, any malformed UTF-8 in the buffer, an incomplete sequence at its
    // end included, shows in hasError; a leading byte order mark is then dropped so it does not
    // stick to the first name.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        throw DataError(QStringLiteral("The secrets file \"%1\" is not UTF-8 text").arg(path));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    // Splitting on line feeds and chopping one trailing carriage return reads Unix and Windows
    // line ends alike; line numbers in messages count from 1.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        // The name is everything before the first "=", trimmed; without an "=", indexOf gives -1
        // and the line is refused before that name is used.
        const int equals = line.indexOf(QLatin1Char('='));
        const QString name = line.left(equals).trimmed();
        const QString where = QStringLiteral("The secrets file \"%1\", line %2: ").arg(path).arg(i + 1);
        if (equals < 0)
            throw DataError(where + QStringLiteral("no \"name=value\""));
        // An unknown name is quoted in the message at most 40 characters long.
        if (!findSiteSecret(name))
            throw DataError(where + QStringLiteral("unknown secret \"%1\" (the secrets are %2)")
                                        .arg(name.left(40), siteSecretNames()));
        if (values_.contains(name))
            throw DataError(where + QStringLiteral("%1 is given a second time").arg(name));
        // The value is kept untrimmed from after the first "=": "access-code = a=b " gives " a=b "
        // with its blanks.
        const QString value = line.mid(equals + 1);
        if (value.isEmpty())
            throw DataError(where + QStringLiteral("%1 is empty").arg(name));
        values_.insert(name, value);
    }
}

// Gives nullopt for a name the file did not give; since the file never holds an empty value, a
// found value is never empty.
std::optional<QString> SecretsFile::value(const QString& name) const {
    const auto found = values_.constFind(name);
    return found == values_.cend() ? std::nullopt : std::optional<QString>(*found);
}

SecretSources::SecretSources(std::optional<SecretsFile> file, SecretPrompt* prompt)
    : file_(std::move(file)), prompt_(prompt) {}

// A file that lacks this secret falls through to the environment and then to the prompt.
std::optional<ChosenSecret> SecretSources::find(const SiteSecret& secret, const QString& promptNote) const {
    if (file_) {
        if (const std::optional<QString> value = file_->value(secret.name))
            return ChosenSecret{*value, SecretOrigin::File};
    }
    const QString fromEnvironment = qEnvironmentVariable(qPrintable(secret.environment));
    if (!fromEnvironment.isEmpty())
        return ChosenSecret{fromEnvironment, SecretOrigin::Environment};
    // With no prompt, or one with nobody to answer, the search ends with nullopt without asking.
    if (!prompt_ || !prompt_->canAsk())
        return std::nullopt;

    const QString note = promptNote.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(promptNote);
    // An empty first answer returns at once without the second question; each mismatch is told to
    // the person and uses one of the three attempts.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::optional<QString> first =
            prompt_->ask(QStringLiteral("New %1%2: ").arg(secret.description, note));
        if (!first)
            throw DataError(QStringLiteral("The input ended before the %1 was typed").arg(secret.name));
        if (first->isEmpty())
            return std::nullopt;
        const std::optional<QString> again = prompt_->ask(QStringLiteral("The same again: "));
        if (!again)
            throw DataError(QStringLiteral("The input ended before the %1 was typed").arg(secret.name));
        if (*again == *first)
            return ChosenSecret{*first, SecretOrigin::Typed};
        prompt_->tell(QStringLiteral("The two differ; once more."));
    }
    throw DataError(
        QStringLiteral("The two values typed for %1 differed three times; nothing was set").arg(secret.name));
}

// The note makes the question read "New <description> (Enter for a random one): ", because an
// empty answer leads to the random value below.
ChosenSecret SecretSources::findOrMake(const SiteSecret& secret) const {
    if (std::optional<ChosenSecret> found = find(secret, QStringLiteral("Enter for a random one")))
        return *found;
    return ChosenSecret{randomSecret(), SecretOrigin::Random};
}

// For the demo site the sources are never asked, so no prompt appears; for any other site each
// secret is found or made in the list's order.
QMap<QString, ChosenSecret> chooseAccountSecrets(const SecretSources& sources, bool demo) {
    QMap<QString, ChosenSecret> chosen;
    for (const SiteSecret& secret : accountSecrets())
        chosen.insert(secret.name, demo ? ChosenSecret{secret.published, SecretOrigin::Published}
                                        : sources.findOrMake(secret));
    return chosen;
}

QString originText(const SiteSecret& secret, SecretOrigin origin) {
    switch (origin) {
        case SecretOrigin::Published:
            return QStringLiteral("the demo site's published value");
        case SecretOrigin::File:
            return QStringLiteral("from the secrets file");
        case SecretOrigin::Environment:
            return QStringLiteral("from %1").arg(secret.environment);
        case SecretOrigin::Typed:
            return QStringLiteral("as typed");
        case SecretOrigin::Random:
            return QStringLiteral("made at random");
    }
    // Reached only for a value outside the enum's five.
    return {};
}

}  // namespace dabir::admin
