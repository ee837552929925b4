#pragma once

// The rows the benchmarks work over, made by the engine itself with one statement a table (a recursive
// series on SQLite, generate_series on PostgreSQL), so that a million letters take seconds rather than
// minutes. Texts are Persian names, subjects and titles drawn from short lists by the row number.

#include "data/Connection.h"

#include <QString>
#include <QStringList>

namespace dabir::bench {

// Correspondents, subjects and units of the letters.
inline const QStringList kNames{QStringLiteral("علي رضايي"),       QStringLiteral("محمد كاظمي"),
                                QStringLiteral("زهرا احمدي"),      QStringLiteral("فاطمه حسيني"),
                                QStringLiteral("حسين موسوي"),      QStringLiteral("مريم كريمي"),
                                QStringLiteral("رضا جعفري"),       QStringLiteral("سارا رحيمي"),
                                QStringLiteral("مهدي نوري"),       QStringLiteral("ليلا صادقي"),
                                QStringLiteral("O'Brien Co"),      QStringLiteral("شركت ساختماني البرز"),
                                QStringLiteral("اداره كل دارايي"), QStringLiteral("بانك ملي شعبه مركزي")};
inline const QStringList kSubjects{
    QStringLiteral("درخواست استرداد وجه"), QStringLiteral("پرداخت حقوق ماهانه"),
    QStringLiteral("گواهي كسر از حقوق"),   QStringLiteral("معرفي نامه"),
    QStringLiteral("ابطال دفترچه بيمه"),   QStringLiteral("صورت وضعيت پيمانكار"),
    QStringLiteral("تنخواه گردان"),        QStringLiteral("اعلام بدهي")};
inline const QStringList kUnits{QStringLiteral("دبيرخانه"),    QStringLiteral("امور مالي"),
                                QStringLiteral("حسابداري"),    QStringLiteral("خزانه"),
                                QStringLiteral("اداره حقوقي"), QStringLiteral("كارگزيني")};
// Townships, refund sources and beneficiaries of the refund rows.
inline const QStringList kTownships{QStringLiteral("شیراز"),  QStringLiteral("مرودشت"),
                                    QStringLiteral("کازرون"), QStringLiteral("فسا"),
                                    QStringLiteral("جهرم"),   QStringLiteral("لار")};
inline const QStringList kRefundSources{
    QStringLiteral("مالیات بر درآمد مشاغل"),     QStringLiteral("مالیات بر ارزش افزوده"),
    QStringLiteral("مالیات اشخاص حقوقی"),        QStringLiteral("مالیات بر حقوق"),
    QStringLiteral("مالیات نقل و انتقال املاک"), QStringLiteral("مالیات بر ارث")};
inline const QStringList kFirstNames{QStringLiteral("محمد"),  QStringLiteral("علی"),  QStringLiteral("حسین"),
                                     QStringLiteral("رضا"),   QStringLiteral("مهدی"), QStringLiteral("زهرا"),
                                     QStringLiteral("فاطمه"), QStringLiteral("مریم"), QStringLiteral("سارا"),
                                     QStringLiteral("احمد"),  QStringLiteral("حمید"), QStringLiteral("نرگس")};
inline const QStringList kLastNames{
    QStringLiteral("رضایی"), QStringLiteral("احمدی"), QStringLiteral("کریمی"), QStringLiteral("حسینی"),
    QStringLiteral("محمدی"), QStringLiteral("موسوی"), QStringLiteral("جعفری"), QStringLiteral("صادقی"),
    QStringLiteral("نوری"),  QStringLiteral("کاظمی"), QStringLiteral("رحیمی"), QStringLiteral("شریفی")};

// A text as an SQL literal.
inline QString literal(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// An integer expression as text, on either engine.
inline QString asText(const QString& expression) {
    return QStringLiteral("CAST(") + expression + QStringLiteral(" AS TEXT)");
}

// The item of `items` at the integer expression `index` modulo the list's size.
inline QString pick(const QStringList& items, const QString& index) {
    QString sql = QStringLiteral("CASE (") + index + QStringLiteral(") % ") + QString::number(items.size());
    for (int i = 0; i < items.size(); ++i)
        sql += QStringLiteral(" WHEN ") + QString::number(i) + QStringLiteral(" THEN ") + literal(items[i]);
    return sql + QStringLiteral(" END");
}

// INSERT INTO `table` (`columns`) the `values` (SQL expressions of n) for n = 1 .. rows. The pieces are
// joined, not put through QString::arg, so a "%" in them stays what it is.
inline void insertSeries(Connection& c, const QString& table, const QString& columns, const QString& values,
                         int rows) {
    const QString head =
        QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns + QStringLiteral(") ");
    const QString count = QString::number(rows);
    if (c.settings().backend == Backend::PostgreSQL)
        c.execute(head + QStringLiteral("SELECT ") + values + QStringLiteral(" FROM generate_series(1, ") +
                  count + QStringLiteral(") AS series(n)"));
    else
        c.execute(head +
                  QStringLiteral(
                      "WITH RECURSIVE series(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM series WHERE n < ") +
                  count + QStringLiteral(") SELECT ") + values + QStringLiteral(" FROM series"));
}

// A time of day on the zero date, as the registration stamps store it, from minutes after 8:00.
inline QString stampTime(const Connection& c, const QString& minutes) {
    if (c.settings().backend == Backend::PostgreSQL)
        return QStringLiteral("TIMESTAMP '1899-12-30 08:00:00' + (") + minutes +
               QStringLiteral(") * INTERVAL '1 minute'");
    return QStringLiteral("strftime('%Y-%m-%dT%H:%M:%S.000', '1899-12-30 08:00:00', '+' || (") + minutes +
           QStringLiteral(") || ' minutes')");
}

enum class LetterDetail {
    Basic,     // number, dates, sender, subject, name, group code, amount, kind, year, who registered
    Complete,  // also the receiver, the group title, the reference number and the registration time
};

// `rows` letters in name_varede, incoming and outgoing by turns, numbered 1 .. rows.
inline void fillLetters(Connection& c, int rows, LetterDetail detail = LetterDetail::Basic) {
    QString columns = QStringLiteral(
        "shomare_andikator, shomare_name, tarikh_name, shohrat_nam, mozoe, onvan_vahed, cod_vahed, "
        "cod_goroh, "
        "mablagh, noe_name, sal, user_sabt, date_sabt");
    QString values =
        QStringLiteral("n, ") + asText(QStringLiteral("n")) + QStringLiteral(", '05/0' || ") +
        asText(QStringLiteral("1 + n % 9")) + QStringLiteral(" || '/1' || ") +
        asText(QStringLiteral("n % 9")) + QStringLiteral(", ") + pick(kNames, QStringLiteral("n")) +
        QStringLiteral(", ") + pick(kSubjects, QStringLiteral("n")) + QStringLiteral(", ") +
        pick(kUnits, QStringLiteral("n")) +
        QStringLiteral(", 1 + n % 6, 1 + n % 8, (n % 1000000) * 1000, 1 + n % 2, '05', 'clerk', '05/09/21'");
    if (detail == LetterDetail::Complete) {
        columns += QStringLiteral(", cod_girande, onvan_girande, onvan_goroh, atf_sadere, time_sabt");
        values += QStringLiteral(", 1 + (n / 3) % 6, ") + pick(kUnits, QStringLiteral("n / 3")) +
                  QStringLiteral(", ") + pick(kSubjects, QStringLiteral("n")) + QStringLiteral(", ") +
                  asText(QStringLiteral("n % 997")) + QStringLiteral(", ") +
                  stampTime(c, QStringLiteral("n % 540"));
    }
    insertSeries(c, QStringLiteral("name_varede"), columns, values, rows);
}

// `entries` entries in one of the coded reference lists (goroh_havale, list_vahed, vahed_girande), coded
// 1 .. entries, titled by the list's text with the township and the code after it.
inline void fillReferenceList(Connection& c, const QString& table, int entries, const QStringList& titles) {
    insertSeries(c, table, QStringLiteral("cod, onvan"),
                 QStringLiteral("n, ") + pick(titles, QStringLiteral("n")) + QStringLiteral(" || ' ' || ") +
                     pick(kTownships, QStringLiteral("n / ") + QString::number(titles.size())) +
                     QStringLiteral(" || ' ' || ") + asText(QStringLiteral("n")),
                 entries);
}

// `rows` refund rows in etelaat_esterdadi, under list codes 12, 12.5 and 13, registered over the year.
inline void fillRefunds(Connection& c, int rows) {
    const QString month = asText(QStringLiteral("1 + (n / 97) % 9"));
    const QString day = asText(QStringLiteral("10 + n % 19"));
    insertSeries(
        c, QStringLiteral("etelaat_esterdadi"),
        QStringLiteral(
            "sh_mosalsal, t_vorod, sh_fehrest, nam_shahrstan, mablagh, manb, name_zinaf, "
            "sh_hoze_maliyat, sh_barg_esterdad, tarikh, user_sabt, data_sabt, time_sabt, cod_momayez"),
        QStringLiteral("n, '05/0' || ") + month + QStringLiteral(" || '/' || ") + day +
            QStringLiteral(", CASE n % 6 WHEN 4 THEN 12.5 WHEN 5 THEN 13 ELSE 12 END, ") +
            pick(kTownships, QStringLiteral("n")) + QStringLiteral(", 200000 + (n % 1990) * 10000, ") +
            pick(kRefundSources, QStringLiteral("n / 7")) + QStringLiteral(", ") +
            pick(kFirstNames, QStringLiteral("n")) + QStringLiteral(" || ' ' || ") +
            pick(kLastNames, QStringLiteral("n / 12")) + QStringLiteral(", '101/' || ") +
            asText(QStringLiteral("1000 + n % 9000")) + QStringLiteral(", '05-' || ") +
            asText(QStringLiteral("3000 + n")) + QStringLiteral(", '05/0' || ") + month +
            QStringLiteral(" || '/0' || ") + asText(QStringLiteral("1 + n % 9")) +
            QStringLiteral(", 'clerk', '1405/0' || ") + month + QStringLiteral(" || '/' || ") + day +
            QStringLiteral(", ") + stampTime(c, QStringLiteral("n % 540")) +
            QStringLiteral(", 101 + 10 * (n % 6) + n % 4"),
        rows);
}

// Statistics for the planner after a fill.
// PostgreSQL is also vacuumed, as autovacuum does on a live server: counts read the indexes alone only on
// pages it has marked visible.
inline void analyse(Connection& c) {
    c.execute(c.settings().backend == Backend::PostgreSQL ? QStringLiteral("VACUUM ANALYZE")
                                                          : QStringLiteral("ANALYZE"));
}

}  // namespace dabir::bench
