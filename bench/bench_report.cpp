// Prints a reference list of many entries and a treasury refund request of as many refunds to PDF and
// reports pages per second, beside the time it takes just to read the same rows through the table object,
// in the same run (SQLite file).
//
//   bench_report [entries]      default: 10000
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/schema/Schema.h"
#include "reports/layout/DataSource.h"
#include "reports/layout/Layout.h"
#include "reports/render/Renderer.h"
#include "reports/templates/FinanceTemplates.h"
#include "reports/templates/Templates.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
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

void fill(Connection& c, int entries) {
    c.execute(
        QStringLiteral("INSERT INTO masolin (sal, date, nam_dasgah1, nam_dasgah2) VALUES (?, ?, ?, ?)"),
        {QStringLiteral("05"), QStringLiteral("05/09/21"), QStringLiteral("وزارت امور اقتصادی و دارایی"),
         QStringLiteral("اداره کل امور اقتصادی و دارایی استان")});
    c.execute(
        QStringLiteral(
            "WITH RECURSIVE series(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM series WHERE n < %1) "
            "INSERT INTO vahed_girande (cod, onvan) SELECT n, 'شرکت ساختمانی و تأسیساتی شماره ' || n FROM series")
            .arg(entries));
}

void fillRefunds(Connection& c, int refunds) {
    c.execute(QStringLiteral(
                  "WITH RECURSIVE series(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM series WHERE n < %1) "
                  "INSERT INTO etelaat_esterdadi (sh_fehrest, nam_shahrstan, mablagh, manb, name_zinaf, "
                  "sh_hoze_maliyat, sh_barg_esterdad, tarikh, cod_momayez) "
                  "SELECT 12, 'شهرستان ' || (n % 17), 1000000 + n * 137, 'مالیات بر درآمد مشاغل', "
                  "'ذینفع شماره ' || n, '151/' || n, '05-' || n, '05/07/01', 150 + n % 9 FROM series")
                  .arg(refunds));
}

// Lays out and renders one report, printing the figures beside the time the rows took to read.
bool measure(const char* what, const reports::Template& report, const reports::Sources& sources,
             double readMs, const QString& pdf) {
    reports::Document doc;
    const double layoutMs = timeMs([&] { doc = reports::layOut(report, sources, {}); });
    QString error;
    bool written = false;
    const double renderMs = timeMs([&] { written = reports::writePdf(doc, pdf, &error); });
    if (!written) {
        std::fprintf(stderr, "PDF not written: %s\n", qPrintable(error));
        return false;
    }
    const double totalMs = layoutMs + renderMs;
    const int pages = doc.pageCount();
    // One figure a line: "name: value unit"; reading the rows is the floor the two passes are set against.
    std::printf("%s, pages: %d (PDF %.0f kB)\n", what, pages, QFileInfo(pdf).size() / 1024.0);
    std::printf("%s, read rows: %.1f ms\n", what, readMs);
    std::printf("%s, layout pass: %.1f ms (floor: %.1f ms, ratio: %.1f)\n", what, layoutMs, readMs,
                layoutMs / readMs);
    std::printf("%s, render to PDF: %.1f ms (floor: %.1f ms, ratio: %.1f)\n", what, renderMs, readMs,
                renderMs / readMs);
    std::printf("%s, print to PDF: %.0f pages per second (%.1f ms a page)\n", what, pages * 1000.0 / totalMs,
                totalMs / pages);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");  // pages are painted without a screen
    QGuiApplication app(argc, argv);
    const int entries = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.db"));
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
    }
    auto c = Connection::open(QStringLiteral("Provider=Dabir.SQLite;Data Source=") + file);
    for (const QString& s : schema::createCatalogStatements(c->settings().backend)) c->execute(s);
    fill(*c, entries);

    Dataset list(QStringLiteral("vahed_girande"));
    Dataset settings(QStringLiteral("masolin"));
    list.setConnection(c);
    settings.setConnection(c);
    list.setSort(QStringLiteral("cod"));
    const double readMs = timeMs([&] {
        list.open();
        settings.open();
    });

    const reports::DatasetSource listSource(list);
    const reports::DatasetSource settingsSource(settings);
    const QString listTitle = QStringLiteral("reference list of %1 entries").arg(entries);
    if (!measure(qPrintable(listTitle), reports::templates::referenceList(QStringLiteral("ليست شرکت ها")),
                 {{QLatin1String(reports::templates::kList), &listSource},
                  {QLatin1String(reports::templates::kSettings), &settingsSource}},
                 readMs, dir.filePath(QStringLiteral("list.pdf"))))
        return 1;

    // The treasury request as its window runs it: the refunds of one list code, sorted by township.
    fillRefunds(*c, entries);
    Dataset refunds(QStringLiteral("etelaat_esterdadi"));
    refunds.setConnection(c);
    refunds.setSort(QStringLiteral("nam_shahrstan"));
    refunds.setFiltered(true);
    refunds.setFilter(QStringLiteral("sh_fehrest = 12"));
    const double refundsReadMs = timeMs([&] { refunds.open(); });
    const reports::DatasetSource refundSource(refunds);
    const QString requestTitle = QStringLiteral("treasury request of %1 refunds").arg(entries);
    if (!measure(qPrintable(requestTitle), reports::templates::treasuryRequest({}),
                 {{QLatin1String(reports::templates::kRows), &refundSource},
                  {QLatin1String(reports::templates::kSettings), &settingsSource}},
                 refundsReadMs, dir.filePath(QStringLiteral("request.pdf"))))
        return 1;
    return 0;
}
