#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace dabir::admin {

// One secret of a site, by the name that set-secret, a secrets file and messages give it.
struct SiteSecret {
    QString name;         // "access-code"
    QString environment;  // the environment variable that may hold it: "DABIRKHANE_ACCESS_CODE"
    QString description;  // what it opens, for prompts and messages
    QString published;    // the value the README gives: the demo site keeps it, a new site never does
    // Key of its argon2id hash under [accounts]; empty for the database password, which the program needs
    // as such and which is kept in the connection section.
    QString hashKey;

    bool isAccountSecret() const { return !hashKey.isEmpty(); }
};

// The account secrets that init sets: the built-in account's password, the insert-gate password, the users
// window's access code and the record search's delete code.
const QList<SiteSecret>& accountSecrets();
// The password of the database login, in the connection section of data/site.ini.
const SiteSecret& databasePasswordSecret();
// Any of the above by name; nullptr for an unknown name.
const SiteSecret* findSiteSecret(const QString& name);
// The names set-secret takes, joined for messages.
QString siteSecretNames();

// A value that nobody chose: 12 characters from letters and digits that cannot be mistaken for one another,
// drawn from the system's random source (about 60 bits).
QString randomSecret();

// A file of secrets, one "name=value" a line (names as set-secret takes them; blank lines and lines starting
// with "#" are skipped; the value is the rest of the line, blanks included). The file must be readable by its
// owner only, a regular file of at most kLongest bytes of UTF-8 text without NUL. Throws DataError otherwise,
// and for an unknown or repeated name or an empty value, naming the line but never quoting a value.
class SecretsFile {
public:
    static constexpr qint64 kLongest = 64 * 1024;

    explicit SecretsFile(const QString& path);
    std::optional<QString> value(const QString& name) const;
    const QString& path() const { return path_; }

private:
    QString path_;
    QMap<QString, QString> values_;
};

// A person who can be asked for a secret: the admin tool's terminal with echo off, or a test.
class SecretPrompt {
public:
    virtual ~SecretPrompt() = default;
    // Whether anybody is there to answer.
    virtual bool canAsk() const = 0;
    // Shows `question` and returns the line typed, without its line break; nullopt at the end of input.
    virtual std::optional<QString> ask(const QString& question) = 0;
    // Shows one line to the person.
    virtual void tell(const QString& line) = 0;
};

// Where a secret's value came from.
enum class SecretOrigin { Published, File, Environment, Typed, Random };

struct ChosenSecret {
    QString value;
    SecretOrigin origin = SecretOrigin::Random;
};

// Finds the value of a secret in the places a person may put it, in this order: the secrets file (when
// given), the secret's environment variable (when set and not empty), the person at the prompt (who types it
// twice; an empty answer gives it up). Never from the command line.
class SecretSources {
public:
    SecretSources(std::optional<SecretsFile> file, SecretPrompt* prompt);

    // nullopt when no place holds it. Throws DataError when the two typed values differ three times or the
    // input ends.
    std::optional<ChosenSecret> find(const SiteSecret& secret, const QString& promptNote = {}) const;
    // The value found, else a random one.
    ChosenSecret findOrMake(const SiteSecret& secret) const;

private:
    std::optional<SecretsFile> file_;
    SecretPrompt* prompt_;
};

// The account secrets of a site that init makes: for the demo site the published values, for any other
// each found in `sources` or made at random. Keyed by the secrets' names.
QMap<QString, ChosenSecret> chooseAccountSecrets(const SecretSources& sources, bool demo);

// How a message names where a secret came from: "from the secrets file", "typed", ...
QString originText(const SiteSecret& secret, SecretOrigin origin);

}  // namespace dabir::admin
