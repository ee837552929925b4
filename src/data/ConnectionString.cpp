/*
 * Turns a "Key=Value;..." connection text into ConnectionSettings and back. parse splits the text
 * on semicolons, lower-cases each key and trims each value. It sends each known key and its
 * aliases to a field: the provider goes through backendOf and the timeout through
 * connectTimeoutOf, and every other key lands in extra. toString writes the fields back in a fixed
 * order and leaves out the extra keys, so a rebuilt text can differ from the parsed one.
 */
#include "ConnectionString.h"

#include "DataError.h"
#include "EngineTraits.h"
#include "ErrorTexts.h"

namespace dabir {

namespace {

// Matches the provider against each backend's provider name from its traits, ignoring letter case,
// so "dabir.sqlite" finds SQLite; a name that matches none throws.
Backend backendOf(const QString& provider) {
    // SQL Server's provider also goes by its name without the version.
    if (provider.compare(QLatin1String("SQLOLEDB"), Qt::CaseInsensitive) == 0)
        return Backend::SqlServer;
    for (Backend backend : kAllBackends) {
        if (provider.compare(QLatin1String(traitsOf(backend).provider), Qt::CaseInsensitive) == 0)
            return backend;
    }
    throw errors::providerUnknown(provider);
}

// Only "true", "yes" or "sspi", in any letter case, turn integrated security on; anything else,
// "1" included, leaves it off.
bool isTrue(const QString& value) {
    const QString v = value.toLower();
    return v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("sspi");
}

int connectTimeoutOf(const QString& value) {
    bool ok = false;
    const int seconds = value.toInt(&ok);
    // "30" passes, while "0", "601", "5s" or an empty value throw; the message quotes at most the
    // first 20 characters of the value.
    if (!ok || seconds < 1 || seconds > ConnectionSettings::kLongestConnectTimeout)
        throw errors::connectTimeoutInvalid(value.left(20), ConnectionSettings::kLongestConnectTimeout);
    return seconds;
}

}  // namespace

QString backendName(Backend backend) {
    return QString::fromLatin1(traitsOf(backend).name);
}

ConnectionSettings ConnectionSettings::parse(const QString& connectionString) {
    if (connectionString.trimmed().isEmpty())
        throw errors::connectionStringEmpty();
    ConnectionSettings s;
    bool haveProvider = false;
    // No quoting is read, so every semicolon in the text ends a piece, one inside a value
    // included.
    const QStringList pieces = connectionString.split(QLatin1Char(';'));
    for (const QString& piece : pieces) {
        if (piece.trimmed().isEmpty())
            continue;
        // Only the first '=' separates the key from the value, so "Password=a=b" keeps "a=b" as
        // the password.
        const int eq = piece.indexOf(QLatin1Char('='));
        if (eq < 0)
            throw errors::connectionStringMalformed(piece.trimmed());
        const QString key = piece.left(eq).trimmed().toLower();
        const QString value = piece.mid(eq + 1).trimmed();
        // Keys are not checked for repeats, so a later piece with the same key overwrites the
        // earlier one.
        if (key == QLatin1String("provider")) {
            s.provider = value;
            s.backend = backendOf(value);
            haveProvider = true;
        } else if (key == QLatin1String("data source") || key == QLatin1String("server")) {
            s.dataSource = value;
        } else if (key == QLatin1String("initial catalog") || key == QLatin1String("database")) {
            s.catalog = value;
        } else if (key == QLatin1String("user id") || key == QLatin1String("uid")) {
            s.user = value;
        } else if (key == QLatin1String("password") || key == QLatin1String("pwd")) {
            s.password = value;
        } else if (key == QLatin1String("integrated security")) {
            s.integratedSecurity = isTrue(value);
        } else if (key == QLatin1String("connect timeout") || key == QLatin1String("timeout")) {
            s.connectTimeout = connectTimeoutOf(value);
        } else {
            s.extra.insert(key, value);
        }
    }
    if (!haveProvider)
        throw errors::connectionStringWithoutProvider();
    return s;
}

QString ConnectionSettings::toString() const {
    QString text = QStringLiteral("Provider=%1;").arg(provider);
    if (integratedSecurity)
        text += QStringLiteral("Integrated Security=SSPI;Persist Security Info=False;");
    else
        text += QStringLiteral("Password=%1;Persist Security Info=True;").arg(password);
    // The timeout is written only when it differs from the default of 5 seconds.
    if (connectTimeout != kDefaultConnectTimeout)
        text += QStringLiteral("Connect Timeout=%1;").arg(connectTimeout);
    text += QStringLiteral("User ID=%1;Initial Catalog=%2;Data Source=%3").arg(user, catalog, dataSource);
    return text;
}

}  // namespace dabir
