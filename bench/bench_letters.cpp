// Times the letters table through the table object against the plain SQL query that fetches the same
// rows, on SQLite and (when DABIR_TEST_PGHOST names a server) PostgreSQL, for each size given.
//
//   bench_letters [rows ...]      default: 100000 1000000
#include "BenchFill.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/schema/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

using namespace dabir;

namespace {

// Wall-clock milliseconds of `work`, from the nanosecond timer: 2,500,000 ns elapsed gives 2.5 ms.
double timeMs(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// The 21 columns that both the table object and the floors read; fetchAll reads values 0 to 20 to
// match this count, and the list is split on ", " in two places, so that separator must stay as it
// is.
const char* kColumns =
    "ID, shomare_andikator, shomare_name, tarikh_name, atf_sadere, peyvast, cod_vahed, onvan_vahed, mozoe, "
    "shohrat_nam, cod_goroh, onvan_goroh, mablagh, user_sabt, date_sabt, time_sabt, noe_name, cod_girande, "
    "onvan_girande, gharardad, sal";

// Fills name_varede with `rows` letters made by the engine itself.
void fill(Connection& c, int rows) {
    // Statistics are gathered only after the rows exist, so the planner sees the filled table and
    // not an empty one.
    bench::fillLetters(c, rows);
    bench::analyse(c);
}

// One measure: its label, the table object's time and the plain query's time, both in ms; report
// derives the ratio.
struct Result {
    QString what;
    double dataset;
    double floor;
};

// One figure a line: "name: value unit (floor: value unit, ratio: r)".
void report(const QString& engine, int rows, const QList<Result>& results) {
    // The ratio is the table object's time over the floor's, for example 12 ms against 4 ms prints
    // 3.0; a floor of zero prints 0.0 rather than dividing by zero.
    for (const Result& r : results)
        std::printf("%s %d letters, %s: %.1f ms (floor: %.1f ms, ratio: %.1f)\n", qPrintable(engine), rows,
                    qPrintable(r.what), r.dataset, r.floor, r.floor > 0 ? r.dataset / r.floor : 0.0);
    // Flushed so each size's figures appear before the next, possibly long, fill begins.
    std::fflush(stdout);
}

void run(const QString& engine, const QString& connectionString, int rows) {
    auto c = Connection::open(connectionString);
    // The catalog is created before the fill; its count-keeping triggers are what the last measure
    // drops.
    for (const QString& s : schema::createCatalogStatements(c->settings().backend)) c->execute(s);
    // The fill time includes the statistics pass in fill.
    const double fillMs = timeMs([&] { fill(*c, rows); });
    std::printf("%s %d letters, filling the table: %.0f ms\n", qPrintable(engine), rows, fillMs);

    // The floors: one plain query through the same driver fetching what the window shows.
    auto fetchAll = [&](const QString& sql, const QVariantList& binds) {
        // Every one of the 21 values of each row is read, so the floor pays for fetching each
        // column and not only for stepping through rows.
        QSqlQuery q = c->exec(sql, binds);
        int n = 0;
        while (q.next()) {
            for (int i = 0; i < 21; ++i) (void)q.value(i);
            ++n;
        }
        return n;
    };
    QStringList quoted;
    for (const QString& name : QString::fromLatin1(kColumns).split(QStringLiteral(", ")))
        quoted << c->q(name);
    const QString base = QStringLiteral("SELECT %1 FROM name_varede").arg(quoted.join(QStringLiteral(", ")));
    QList<Result> results;

    Dataset ds(QStringLiteral("name_varede"));
    ds.setConnection(c);
    ds.setColumns(QString::fromLatin1(kColumns).split(QStringLiteral(", ")));
    // With noe_name = 1 + n % 2 from fillLetters, this filter matches the letters whose n is even.
    ds.setFiltered(true);
    ds.setFilter(QStringLiteral("noe_name = 1"));
    // The opening figure covers what a window needs before it can show anything: the open, the
    // move to the last row, one value, the row number and the count.
    const double open = timeMs([&] {
        ds.open();
        ds.last();
        (void)ds.value(QStringLiteral("shohrat_nam"));
        (void)ds.recNo();
        (void)ds.recordCount();
    });
    // What the window shows at first: the count and the last rows.
    auto countAndRows = [&](const QString& where, const QVariantList& binds, const QString& order) {
        // The count comes first, then 30 rows ordered by ID; DESC gives the last rows for the
        // opening floor and ASC the first rows for the Like floor.
        QSqlQuery q = c->exec(QStringLiteral("SELECT COUNT(*) FROM name_varede WHERE ") + where, binds);
        q.next();
        fetchAll(base + QStringLiteral(" WHERE ") + where + QStringLiteral(" ORDER BY \"ID\" ") + order +
                     QStringLiteral(" LIMIT 30"),
                 binds);
    };
    const double openFloor =
        timeMs([&] { countAndRows(QStringLiteral("noe_name = 1"), {}, QStringLiteral("DESC")); });
    results << Result{QStringLiteral("open with filter noe_name = 1 and show the last row"), open, openFloor};

    // The table is already open here, so this times moving to the last row again with the row
    // number and count.
    const double last = timeMs([&] {
        ds.last();
        (void)ds.recNo();
        (void)ds.recordCount();
    });
    const double lastFloor = timeMs([&] {
        // This floor fetches just one row plus the count, since the window's rows need not be
        // fetched again.
        fetchAll(base + QStringLiteral(" WHERE noe_name = 1 ORDER BY \"ID\" DESC LIMIT 1"), {});
        QSqlQuery q = c->exec(QStringLiteral("SELECT COUNT(*) FROM name_varede WHERE noe_name = 1"));
        q.next();
    });
    results << Result{QStringLiteral("go to last row (with row number and count)"), last, lastFloor};

    const double like = timeMs([&] {
        // The table object's filter uses `*` as its wildcard; the floor below uses `%` with the
        // dialect's folding applied to both the column and the bound pattern.
        ds.setFilter(QStringLiteral("noe_name = 1 and shohrat_nam Like '*كاظمي*'"));
        ds.first();
    });
    const double likeFloor = timeMs([&] {
        countAndRows(
            QStringLiteral("noe_name = 1 AND %1 LIKE %2")
                .arg(c->dialect().foldedText(QStringLiteral("shohrat_nam")), c->dialect().foldedText("?")),
            {QStringLiteral("%كاظمي%")}, QStringLiteral("ASC"));
    });
    results << Result{QStringLiteral("Like filter on shohrat_nam"), like, likeFloor};

    // The filter is put back first, so locate searches the noe_name = 1 set and not the Like
    // result.
    ds.setFilter(QStringLiteral("noe_name = 1"));
    // Always odd: 100000 rows gives 99997 and 100001 rows gives 99999.
    const int wanted =
        rows - (rows % 2 == 0 ? 1 : 0) - 2;  // an odd indicator near the end: an incoming letter
    const double locate = timeMs([&] { ds.locate(QStringLiteral("ID"), QVariant(wanted)); });
    const double locateFloor =
        timeMs([&] { fetchAll(base + QStringLiteral(" WHERE \"ID\" = ?"), {wanted}); });
    results << Result{QStringLiteral("locate an ID"), locate, locateFloor};

    // What the kept counts cost a writer: letters written one statement at a time, as windows post them, with
    // the counts' triggers and then, for the floor, without them.
    constexpr int kWrites = 500;
    // Average ms for one round of insert, update and delete: 1500 ms over 500 rounds is 3 ms. Each
    // round removes the row it added, so the table ends at the size it started with.
    auto writeLetters = [&] {
        return timeMs([&] {
                   for (int i = 0; i < kWrites; ++i) {
                       c->execute(
                           QStringLiteral("INSERT INTO name_varede (noe_name, mozoe) VALUES (1, 'bench')"));
                       // The highest ID is taken as the row just inserted, so its ID can be bound
                       // to the update and delete.
                       QSqlQuery last = c->exec(QStringLiteral("SELECT MAX(\"ID\") FROM name_varede"));
                       last.next();
                       const QVariant id = last.value(0);
                       c->execute(QStringLiteral("UPDATE name_varede SET noe_name = 2 WHERE \"ID\" = ?"),
                                  {id});
                       c->execute(QStringLiteral("DELETE FROM name_varede WHERE \"ID\" = ?"), {id});
                   }
               }) /
               kWrites;
    };
    // Looked up before the triggers are dropped because keptCountTriggers needs the table's
    // definition to name them.
    const schema::TableDef& letters = *schema::findTable(QStringLiteral("name_varede"));
    const double kept = writeLetters();
    // On PostgreSQL the count-keeping function is dropped with CASCADE, which also drops the
    // triggers that use it; on SQLite each trigger is dropped by name.
    if (c->settings().backend == Backend::PostgreSQL) {
        c->execute(QStringLiteral("DROP FUNCTION name_varede_counts_keep() CASCADE"));
    } else {
        for (const QString& trigger : schema::keptCountTriggers(c->settings().backend, letters))
            c->execute(QStringLiteral("DROP TRIGGER %1").arg(c->q(trigger)));
    }
    // The second writeLetters runs here, after the drops, so it times the same writes without the
    // counts' triggers.
    results << Result{QStringLiteral("write a letter, change its kind and delete it, counts kept"), kept,
                      writeLetters()};
    report(engine, rows, results);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    // An argument that is not a number becomes 0 and is still run as a size.
    for (int i = 1; i < argc; ++i) sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {100000, 1000000};

    for (int rows : sizes) {
        {
            // The block ends after run has returned and its connection has gone out of scope, so
            // the temporary directory and the database file are removed between sizes.
            QTemporaryDir dir;
            const QString file = dir.filePath(QStringLiteral("bench.db"));
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.close();
            run(QStringLiteral("SQLite"), QStringLiteral("Provider=Dabir.SQLite;Data Source=") + file, rows);
        }
        // PostgreSQL runs only when a host is named; the port defaults to 5432 and the user to
        // postgres.
        if (!qEnvironmentVariableIsEmpty("DABIR_TEST_PGHOST")) {
            const QString server = qEnvironmentVariable("DABIR_TEST_PGHOST") + QLatin1Char(':') +
                                   qEnvironmentVariable("DABIR_TEST_PGPORT", QStringLiteral("5432"));
            const QString user = qEnvironmentVariable("DABIR_TEST_PGUSER", QStringLiteral("postgres"));
            // One database per size, for example dabir_bench_100000, dropped first in case an
            // earlier run left it behind.
            const QString catalog = QStringLiteral("dabir_bench_%1").arg(rows);
            const QString prefix =
                QStringLiteral("Provider=Dabir.PostgreSQL;User ID=%1;Data Source=%2;Initial Catalog=")
                    .arg(user, server);
            {
                // The admin connection lives in its own block, so it is closed before the timed
                // run starts.
                auto admin = Connection::open(prefix + QStringLiteral("postgres"));
                admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(catalog));
                // Copying template0 allows the UTF8 encoding to be set whatever template1 holds,
                // so the Persian texts can be stored.
                admin->execute(
                    QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(catalog));
            }
            run(QStringLiteral("PostgreSQL"), prefix + catalog, rows);
            auto admin = Connection::open(prefix + QStringLiteral("postgres"));
            // FORCE drops the database even if sessions are still connected to it.
            admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(catalog));
        }
    }
    return 0;
}
