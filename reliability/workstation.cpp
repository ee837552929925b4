// One workstation of the office, started inside a site folder: the whole program, offscreen, with a user
// logged in, doing one person's work and writing what it did to a log (see WorkstationLog.h).
//
//   reliability_workstation <site folder> <log file> <user> <role> [name=value ...]
//
// The user logs in with password=<text>; with go=<file> the workstation, once logged in, waits for that file
// before it begins its work, so that workstations started one after another all begin together.
//
//   letters  window=TForm5|TForm12 letters=500 tag=w1 units=6 groups=8 patience=0 (ms)
//   search   logs=<clerk log>,<clerk log>,... pause=250 (ms)   until the file "stop" appears in the site
//   folder rename   editor=Tform2 codes=6 pause=1000 (ms)             until the file "stop" appears write
//   tag=s1 to=<user>,<user> rounds=25 pause=300 (ms) read     expect=50 tick=50 (ms)                      or
//   until "stop" and a few quiet seconds
//
// The exit code is 0 when the work was done (whatever the database said on the way), 1 when the role could
// not run at all; a crash ends the process with its signal.
#include "LetterClerk.h"
#include "MessageClerks.h"
#include "OfficeWorkstation.h"
#include "RecordSearcher.h"
#include "TitleRenamer.h"
#include "WorkstationLog.h"

#include "app/Application.h"
#include "data/DataError.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <cstdio>

using namespace dabir;
using namespace dabir::reliability;

namespace {

constexpr int kGoTimeoutMs = 30 * 60 * 1000;

class Options {
public:
    explicit Options(const QStringList& pairs) {
        for (const QString& pair : pairs) {
            const int at = pair.indexOf(QLatin1Char('='));
            if (at <= 0)
                throw DataError(QStringLiteral("not name=value: %1").arg(pair));
            values_.insert(pair.left(at), pair.mid(at + 1));
        }
    }
    QString text(const QString& name, const QString& otherwise = {}) const {
        return values_.value(name, otherwise);
    }
    int number(const QString& name, int otherwise) const {
        bool ok = false;
        const int n = values_.value(name).toInt(&ok);
        return ok ? n : otherwise;
    }
    QStringList list(const QString& name) const {
        return values_.value(name).split(QLatin1Char(','), Qt::SkipEmptyParts);
    }

private:
    QHash<QString, QString> values_;
};

int runRole(OfficeWorkstation& workstation, WorkstationLog& log, const QString& role, const Options& options,
            const QString& stopFile) {
    if (role == QLatin1String("letters")) {
        LetterRun run;
        run.window = options.text(QStringLiteral("window"), run.window);
        run.letters = options.number(QStringLiteral("letters"), run.letters);
        run.tag = options.text(QStringLiteral("tag"), run.tag);
        run.units = options.number(QStringLiteral("units"), run.units);
        run.groups = options.number(QStringLiteral("groups"), run.groups);
        run.patienceMs = options.number(QStringLiteral("patience"), run.patienceMs);
        return LetterClerk(workstation, log).work(run);
    }
    if (role == QLatin1String("search"))
        return RecordSearcher(workstation, log, options.list(QStringLiteral("logs")))
            .work(stopFile, options.number(QStringLiteral("pause"), 250));
    if (role == QLatin1String("rename"))
        return TitleRenamer(workstation, log)
            .work(options.text(QStringLiteral("editor"), QStringLiteral("Tform2")),
                  options.number(QStringLiteral("codes"), 6), options.number(QStringLiteral("pause"), 1000),
                  stopFile);
    if (role == QLatin1String("write"))
        return MessageWriter(workstation, log)
            .work(options.text(QStringLiteral("tag"), QStringLiteral("s1")),
                  options.list(QStringLiteral("to")), options.number(QStringLiteral("rounds"), 25),
                  options.number(QStringLiteral("pause"), 300));
    if (role == QLatin1String("read"))
        return MessageReader(workstation, log)
            .work(options.number(QStringLiteral("expect"), 0), options.number(QStringLiteral("tick"), 50),
                  stopFile);
    throw DataError(QStringLiteral("unknown role %1").arg(role));
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app::Application application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: %s <site folder> <log file> <user> <role> [name=value ...]\n", argv[0]);
        return 2;
    }
    const QString site = args[1];
    const QString user = args[3];
    const QString role = args[4];
    try {
        WorkstationLog log(args[2]);
        if (!QDir::setCurrent(site))
            throw DataError(QStringLiteral("no site folder %1").arg(site));
        OfficeWorkstation workstation(&log);
        application.setPrompter(&workstation.prompter());
        try {
            const Options options(args.mid(5));
            workstation.start(user, options.text(QStringLiteral("password")));
            log.write(QStringLiteral("ready"), {user, role});
            const QString go = options.text(QStringLiteral("go"));
            if (!go.isEmpty() && !hands::waitUntil([&go] { return QFile::exists(go); }, kGoTimeoutMs))
                throw DataError(QStringLiteral("%1 never appeared").arg(go));
            const int done =
                runRole(workstation, log, role, options, QDir(site).filePath(QStringLiteral("stop")));
            log.write(QStringLiteral("done"), {QString::number(done)});
        } catch (const DataError& e) {
            log.write(QStringLiteral("failed"), {e.text()});
            application.setPrompter(nullptr);
            std::fprintf(stderr, "%s\n", qPrintable(e.text()));
            return 1;
        }
        application.setPrompter(nullptr);
        return 0;
    } catch (const DataError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
}
