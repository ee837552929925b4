// Times the letters table through the table object against the plain SQL query that fetches the same
// rows, on SQLite and (when DABIR_TEST_PGHOST names a server) PostgreSQL, for each size given.
//
//   bench_letters [rows ...]      default: 100000 1000000
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/schema/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

using namespace dabir;

namespace {

double timeMs(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

const char* kColumns =
    "ID, shomare_andikator, shomare_name, tarikh_name, atf_sadere, peyvast, cod_vahed, onvan_vahed, mozoe, "
    "shohrat_nam, cod_goroh, onvan_goroh, mablagh, user_sabt, date_sabt, time_sabt, noe_name, cod_girande, "
    "onvan_girande, gharardad, sal";

// Fills name_varede with `rows` letters made by the engine itself (recursive CTE or generate_series), with
// Persian names, subjects and unit titles drawn from short lists.
void fill(Connection& c, int rows) {
    const QString names = QStringLiteral(
        "'علي رضايي','محمد كاظمي','زهرا احمدي','فاطمه حسيني','حسين موسوي','مريم كريمي','رضا جعفري','سارا رحيمي',"
        "'مهدي نوري','ليلا صادقي','O''Brien Co','شركت ساختماني البرز','اداره كل دارايي','بانك ملي شعبه مركزي'");
    const QString subjects = QStringLiteral(
        "'درخواست استرداد وجه','پرداخت حقوق ماهانه','گواهي كسر از حقوق','معرفي نامه','ابطال دفترچه بيمه',"
        "'صورت وضعيت پيمانكار','تنخواه گردان','اعلام بدهي'");
    const QString units = QStringLiteral("'دبيرخانه','امور مالي','حسابداري','خزانه','اداره حقوقي','كارگزيني'");
    QString select = QStringLiteral(
        "SELECT n, CAST(n AS VARCHAR(30)), '05/0' || CAST(1 + n % 9 AS VARCHAR(1)) || '/1' || CAST(n % 9 AS VARCHAR(1)), "
        "(ARRAY[%1])[1 + n % 14], (ARRAY[%2])[1 + n % 8], (ARRAY[%3])[1 + n % 6], 1 + n % 6, 1 + n % 8, "
        "n * 1000, 1 + n % 2, '05', 'clerk', '05/09/21' FROM series");
    QString cols = QStringLiteral(
        "shomare_andikator, shomare_name, tarikh_name, shohrat_nam, mozoe, onvan_vahed, cod_vahed, cod_goroh, mablagh, "
        "noe_name, sal, user_sabt, date_sabt");
    if (c.settings().backend == Backend::PostgreSQL) {
        c.execute(QStringLiteral("INSERT INTO name_varede (%1) ") .arg(cols) +
                  select.arg(names, subjects, units).replace(QStringLiteral("FROM series"),
                                                             QStringLiteral("FROM generate_series(1, %1) AS n").arg(rows)));
        c.execute(QStringLiteral("ANALYZE name_varede"));
    } else {
        // SQLite has no arrays: pick with a CASE over the modulo instead.
        auto pick = [](const QString& list, const QString& index) {
            QStringList items;
            QString current;
            bool inQuote = false;
            for (int i = 0; i < list.size(); ++i) {
                const QChar ch = list[i];
                if (ch == QLatin1Char('\'')) {
                    if (inQuote && i + 1 < list.size() && list[i + 1] == QLatin1Char('\'')) {
                        current += QStringLiteral("''");
                        ++i;
                        continue;
                    }
                    inQuote = !inQuote;
                    current += ch;
                } else if (ch == QLatin1Char(',') && !inQuote) {
                    items << current;
                    current.clear();
                } else {
                    current += ch;
                }
            }
            items << current;
            QString expr = QStringLiteral("CASE ") + index;
            for (int i = 0; i < items.size(); ++i)
                expr += QStringLiteral(" WHEN %1 THEN %2").arg(i).arg(items[i]);
            return expr + QStringLiteral(" END");
        };
        const QString sqliteSelect =
            QStringLiteral(
                "WITH RECURSIVE series(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM series WHERE n < %1) "
                "SELECT n, CAST(n AS TEXT), '05/0' || (1 + n % 9) || '/1' || (n % 9), %2, %3, %4, 1 + n % 6, "
                "1 + n % 8, n * 1000, 1 + n % 2, '05', 'clerk', '05/09/21' FROM series")
                .arg(rows)
                .arg(pick(names, QStringLiteral("n % 14")), pick(subjects, QStringLiteral("n % 8")),
                     pick(units, QStringLiteral("n % 6")));
        c.execute(QStringLiteral("INSERT INTO name_varede (%1) ").arg(cols) + sqliteSelect);
        c.execute(QStringLiteral("ANALYZE"));
    }
}

struct Result {
    QString what;
    double dataset;
    double floor;
};

// One figure a line: "name: value unit (floor: value unit, ratio: r)".
void report(const QString& engine, int rows, const QList<Result>& results) {
    for (const Result& r : results)
        std::printf("%s %d letters, %s: %.1f ms (floor: %.1f ms, ratio: %.1f)\n", qPrintable(engine), rows,
                    qPrintable(r.what), r.dataset, r.floor, r.floor > 0 ? r.dataset / r.floor : 0.0);
    std::fflush(stdout);
}

void run(const QString& engine, const QString& connectionString, int rows) {
    auto c = Connection::open(connectionString);
    for (const QString& s : schema::createCatalogStatements(c->settings().backend))
        c->execute(s);
    const double fillMs = timeMs([&] { fill(*c, rows); });
    std::printf("%s %d letters, filling the table: %.0f ms\n", qPrintable(engine), rows, fillMs);

    // The floors: one plain query through the same driver fetching what the window shows.
    auto fetchAll = [&](const QString& sql, const QVariantList& binds) {
        QSqlQuery q = c->exec(sql, binds);
        int n = 0;
        while (q.next()) {
            for (int i = 0; i < 21; ++i)
                (void)q.value(i);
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
    ds.setFiltered(true);
    ds.setFilter(QStringLiteral("noe_name = 1"));
    const double open = timeMs([&] { ds.open(); });
    const double openFloor = timeMs([&] { fetchAll(base + QStringLiteral(" WHERE noe_name = 1"), {}); });
    results << Result{QStringLiteral("open with filter noe_name = 1"), open, openFloor};

    const double last = timeMs([&] { ds.last(); (void)ds.recNo(); (void)ds.recordCount(); });
    const double lastFloor = timeMs([&] {
        fetchAll(base + QStringLiteral(" WHERE noe_name = 1 ORDER BY \"ID\" DESC LIMIT 1"), {});
        QSqlQuery q = c->exec(QStringLiteral("SELECT COUNT(*) FROM name_varede WHERE noe_name = 1"));
        q.next();
    });
    results << Result{QStringLiteral("go to last row (with row number and count)"), last, lastFloor};

    const double like = timeMs([&] { ds.setFilter(QStringLiteral("noe_name = 1 and shohrat_nam Like '*كاظمي*'")); ds.first(); });
    const double likeFloor = timeMs([&] {
        fetchAll(base + QStringLiteral(" WHERE noe_name = 1 AND LOWER(shohrat_nam) LIKE LOWER(?)"), {QStringLiteral("%كاظمي%")});
    });
    results << Result{QStringLiteral("Like filter on shohrat_nam"), like, likeFloor};

    ds.setFilter(QStringLiteral("noe_name = 1"));
    const int wanted = rows - (rows % 2 == 0 ? 1 : 0) - 2;  // an odd indicator near the end: an incoming letter
    const double locate = timeMs([&] { ds.locate(QStringLiteral("ID"), QVariant(wanted)); });
    const double locateFloor = timeMs([&] { fetchAll(base + QStringLiteral(" WHERE \"ID\" = ?"), {wanted}); });
    results << Result{QStringLiteral("locate an ID"), locate, locateFloor};
    report(engine, rows, results);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {100000, 1000000};

    for (int rows : sizes) {
        {
            QTemporaryDir dir;
            const QString file = dir.filePath(QStringLiteral("bench.db"));
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.close();
            run(QStringLiteral("SQLite"), QStringLiteral("Provider=Dabir.SQLite;Data Source=") + file, rows);
        }
        if (!qEnvironmentVariableIsEmpty("DABIR_TEST_PGHOST")) {
            const QString server = qEnvironmentVariable("DABIR_TEST_PGHOST") + QLatin1Char(':') +
                                   qEnvironmentVariable("DABIR_TEST_PGPORT", QStringLiteral("5432"));
            const QString user = qEnvironmentVariable("DABIR_TEST_PGUSER", QStringLiteral("postgres"));
            const QString catalog = QStringLiteral("dabir_bench_%1").arg(rows);
            const QString prefix = QStringLiteral("Provider=Dabir.PostgreSQL;User ID=%1;Data Source=%2;Initial Catalog=").arg(user, server);
            {
                auto admin = Connection::open(prefix + QStringLiteral("postgres"));
                admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(catalog));
                admin->execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(catalog));
            }
            run(QStringLiteral("PostgreSQL"), prefix + catalog, rows);
            auto admin = Connection::open(prefix + QStringLiteral("postgres"));
            admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(catalog));
        }
    }
    return 0;
}
