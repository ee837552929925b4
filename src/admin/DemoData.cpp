/*
 * Fills a new register with sample reference lists, one sample user, thirty letters and finance
 * rows, and draws the sample pictures, the logo and the emblem with QPainter. insertDemoRows
 * numbers groups, units and companies from 1 in array order, and the letters store those codes as
 * array index plus one, so the arrays and the code columns must stay in step. Fixed seeds make
 * every run produce the same letters and the same pictures. Images are encoded to JPEG or PNG
 * bytes, and numbers are drawn as segments because no font is used.
 */
#include "DemoData.h"

#include "DatabaseSetup.h"
#include "DemoRows.h"
#include "SiteSetup.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/security/PasswordHash.h"
#include "data/security/RightTexts.h"
#include "data/site/SiteConfig.h"

#include <QBuffer>
#include <QCalendar>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTime>
#include <QTransform>
#include <QtMath>

namespace dabir::admin {

namespace {

// Subject groups of a comptroller's office; the flag says whether letters of the group carry an amount.
struct Group {
    const char* title;
    bool money;
    const char* subject;  // a typical subject line of a letter of this group
};
// Each group's cod is its index plus one; the sixth entry (index 5) is the one whose letters get a
// contract number.
const Group kGroups[] = {
    {"حقوق و مزایا", true, "پرداخت حقوق و مزایای کارکنان قراردادی"},
    {"پاداش پایان خدمت", true, "پرداخت پاداش پایان خدمت همکاران بازنشسته"},
    {"بازنشستگی", false, "استعلام سوابق خدمت جهت بازنشستگی"},
    {"بیمه تکمیلی درمان", false, "معرفی کارکنان جهت بیمه تکمیلی درمان"},
    {"اسناد هزینه", true, "ارسال اسناد هزینه جهت رسیدگی"},
    {"پیش پرداخت قراردادها", true, "درخواست پیش پرداخت قرارداد پیمانکار"},
    {"تنخواه گردان", true, "تسویه تنخواه گردان واحد"},
    {"استرداد وجوه", true, "استرداد سپرده حسن انجام کار"},
    {"ماموریت و فوق العاده", true, "پرداخت فوق العاده ماموریت"},
    {"خرید کالا و خدمات", true, "خرید تجهیزات رایانه ای"},
    {"اعتبارات عمرانی", true, "تخصیص اعتبار طرح عمرانی"},
    {"حسابرسی و بازرسی", false, "گزارش حسابرسی صورتهای مالی سال گذشته"},
    {"مکاتبات اداری عمومی", false, "دعوت به جلسه هماهنگی"},
    {"کسور قانونی و مالیات", true, "واریز کسور قانونی و مالیات تکلیفی"},
    {"وام و مساعده کارکنان", true, "پرداخت وام ضروری کارکنان"},
};

// Units: the office's own units first, then the organisations it writes to and hears from.
const char* const kUnits[] = {
    "دفتر ذیحسابی",
    "امور مالی",
    "امور اداری و کارگزینی",
    "حراست",
    "دفتر مدیر کل",
    "روابط عمومی",
    "واحد حقوقی",
    "واحد بودجه و برنامه ریزی",
    "خزانه معین استان",
    "دیوان محاسبات استان",
    "اداره کل امور اقتصادی و دارایی",
    "سازمان مدیریت و برنامه ریزی استان",
    "اداره امور مالیاتی",
    "بانک ملی شعبه مرکزی",
    "صندوق بازنشستگی کشوری",
    "سازمان تامین اجتماعی",
};
// The first eight entries of kUnits are the office's own units and the rest are outside
// organisations; senders and receivers are drawn from either side of this split.
constexpr int kOwnUnits = 8;

const char* const kCompanies[] = {
    "شرکت ساختمانی آبادگران شرق",
    "شرکت مهندسین مشاور پارس طرح",
    "شرکت پخش فرآورده های نفتی",
    "شرکت خدمات رایانه ای نوین پردازش",
    "موسسه حسابرسی امین حساب",
    "شرکت تعاونی مصرف کارکنان",
    "شرکت حمل و نقل آریا بار",
    "شرکت تاسیسات برق و آب ساحل",
    "آقای محمد رضایی",
    "خانم زهرا احمدی",
    "آقای علی کریمی",
    "خانم مریم حسینی",
    "شرکت بیمه ایران نمایندگی مرکزی",
    "شرکت چاپ و نشر سپید",
};

// Cycled by letter position, i % 6, so the list order decides which letter gets which attachment.
const char* const kAttachments[] = {"ندارد", "دارد", "2 برگ", "یک نسخه قرارداد", "ندارد", "فهرست پیوست"};

// Also the divisor of the date spread (kLetters - 1), so it must stay at least 2.
constexpr int kLetters = 30;

// Draws a number as seven-segment digits centred in `area`: the admin tool has no fonts to draw text with.
void drawSegmentNumber(QPainter& painter, const QRectF& area, int number) {
    // Segments lit for each digit 0 to 9, with the usual seven-segment names: a top, b upper
    // right, c lower right, d bottom, e lower left, f upper left, g middle.
    static const char* const segmentsOf[10] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                               "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
    const QString digits = QString::number(number);
    const double height = area.height();
    // With the 384-pixel area of a picture, a digit is 192 wide with strokes about 42 thick and
    // gaps of about 67, so two digits span 2*192+67.2 = 451.2 pixels, centred in the area.
    const double width = height * 0.5;
    const double thick = height * 0.11;
    const double gap = width * 0.35;
    const double total = digits.size() * width + (digits.size() - 1) * gap;
    double left = area.center().x() - total / 2.0;
    const double top = area.center().y() - height / 2.0;
    for (const QChar digit : digits) {
        // Half the height less a stroke, so the upper and lower verticals meet the middle bar
        // without overlapping it.
        const double half = (height - thick) / 2.0;
        const auto segment = [&](char name) -> QRectF {
            switch (name) {
                case 'a':
                    return {left + thick, top, width - 2 * thick, thick};
                case 'b':
                    return {left + width - thick, top + thick, thick, half - thick};
                case 'c':
                    return {left + width - thick, top + half + thick, thick, half - thick};
                case 'd':
                    return {left + thick, top + height - thick, width - 2 * thick, thick};
                case 'e':
                    return {left, top + half + thick, thick, half - thick};
                case 'f':
                    return {left, top + thick, thick, half - thick};
                default:
                    // Reached only for 'g', the middle bar.
                    return {left + thick, top + half, width - 2 * thick, thick};
            }
        };
        // QString::number of a non-negative number holds only digits, so digitValue always indexes
        // 0 to 9.
        for (const char* name = segmentsOf[digit.digitValue()]; *name; ++name)
            painter.drawRoundedRect(segment(*name).adjusted(2, 2, -2, -2), thick / 3, thick / 3);
        left += width + gap;
    }
}

}  // namespace

DemoSummary insertDemoRows(Connection& connection, const QString& workingYear, const QDate& today) {
    DemoSummary summary;
    // The pre-increment both numbers each row from 1 and leaves the row count in the summary.
    for (const Group& group : kGroups)
        insertRow(connection, "goroh_havale", {{"cod", ++summary.groups}, {"onvan", utf8(group.title)}});
    for (const char* unit : kUnits)
        insertRow(connection, "list_vahed", {{"cod", ++summary.units}, {"onvan", utf8(unit)}});
    for (const char* company : kCompanies)
        insertRow(connection, "vahed_girande", {{"cod", ++summary.companies}, {"onvan", utf8(company)}});

    summary.user = QStringLiteral("کاربر نمونه");
    summary.password = QStringLiteral("1234");
    // Only the hash of the password is stored; the user may insert and read but not delete, and
    // its picture is picture 1 of writeDemoPictures.
    insertRow(connection, "user_pas",
              {
                  {"user name", summary.user},
                  {"password", security::hashPassword(summary.password)},
                  {"delet", security::rightText(false)},
                  {"insert", security::rightText(true)},
                  {"read", security::rightText(true)},
                  {"all", security::rightText(false)},
                  {"shahrstan", utf8(kUnits[0])},
                  {"tabe", QString()},
                  {"Semat", QStringLiteral("کارشناس دبیرخانه")},
                  {"image", kPictureFolder + QStringLiteral("1.jpg")},
                  {"color", QString()},
              });

    // Letters spread evenly from the first day of the working year to today, numbered in that order.
    const QCalendar solar(QCalendar::System::Jalali);
    // The first day of today's Jalali year, as the start of the even spread of letters.
    const QDate yearStart = solar.dateFromParts(solar.partsFromDate(today).year, 1, 1);
    const qint64 span = yearStart.daysTo(today);
    // A fixed seed gives every demo site the same letters, as long as the bounded() calls below
    // keep their number and order; adding or moving a call changes every letter after it.
    QRandomGenerator random(1405);  // fixed, so every demo site holds the same letters
    int lastOutgoing = 0;
    for (int i = 0; i < kLetters; ++i) {
        const int number = i + 1;
        // Two letters of every five are outgoing (positions 1 and 3 of each five), which gives 12
        // outgoing and 18 incoming letters.
        const bool outgoing = i % 5 == 1 || i % 5 == 3;
        const QDate registered = yearStart.addDays(span * i / (kLetters - 1));
        // An incoming letter was written a few days before it arrived (never before the year began).
        const QDate written = outgoing ? registered : std::max(yearStart, registered.addDays(-(i % 4)));

        const int groupIndex = static_cast<int>(random.bounded(count(kGroups)));
        const Group& group = kGroups[groupIndex];
        // Outgoing letters are always sent by unit 0; incoming ones go to a random own unit.
        const int ownUnit = outgoing ? 0 : static_cast<int>(random.bounded(kOwnUnits));
        // The other party is always one of the outside units, indices 8 to 15.
        const int otherUnit = kOwnUnits + static_cast<int>(random.bounded(count(kUnits) - kOwnUnits));
        const int senderUnit = outgoing ? ownUnit : otherUnit;
        const int receiverUnit = outgoing ? otherUnit : ownUnit;
        const char* const company = kCompanies[random.bounded(count(kCompanies))];
        // bounded(5, 5000) gives 5 to 4999, so amounts range from 500000 to 499900000; groups
        // without money get 0.
        const qint64 amount = group.money ? qint64(random.bounded(5, 5000)) * 100000 : 0;

        QString reference;
        // An incoming letter at a position divisible by three cites the latest outgoing letter
        // before it: i=9 cites letter 9, which is written at i=8.
        if (!outgoing && lastOutgoing > 0 && i % 3 == 0)
            reference = QString::number(lastOutgoing);
        if (outgoing)
            lastOutgoing = number;

        // Outgoing letters are numbered "yy/(200+n)" and incoming ones get a random sender's
        // number. Codes are array index plus one, noe_name is 2 for outgoing and 1 for incoming,
        // and hours run from 8 to 13.
        insertRow(
            connection, "name_varede",
            {
                {"shomare_andikator", number},
                {"shomare_name",
                 outgoing
                     ? QStringLiteral("%1/%2").arg(workingYear).arg(200 + number)
                     : QStringLiteral("%1/%2").arg(random.bounded(100, 999)).arg(random.bounded(1000, 9999))},
                {"tarikh_name", solarDateText(workingYear, written)},
                {"atf_sadere", reference},
                {"peyvast", utf8(kAttachments[i % count(kAttachments)])},
                {"cod_vahed", senderUnit + 1},
                {"onvan_vahed", utf8(kUnits[senderUnit])},
                {"mozoe", utf8(group.subject)},
                {"shohrat_nam", utf8(company)},
                {"cod_goroh", groupIndex + 1},
                {"onvan_goroh", utf8(group.title)},
                {"mablagh", amount},
                {"user_sabt", summary.user},
                {"date_sabt", solarDateText(workingYear, registered)},
                {"time_sabt", clockTime(8 + i % 6, (i * 7) % 60, (i * 13) % 60)},
                {"noe_name", outgoing ? 2 : 1},
                {"cod_girande", receiverUnit + 1},
                {"onvan_girande", utf8(kUnits[receiverUnit])},
                {"gharardad",
                 groupIndex == 5 ? QStringLiteral("%1-%2").arg(workingYear).arg(100 + number) : QString()},
                {"sal", workingYear},
            });
        ++summary.letters;
    }
    // No WHERE clause, so every settings row is set; initDatabase has inserted exactly one.
    connection.exec(QStringLiteral("UPDATE %1 SET %2 = ?")
                        .arg(connection.q(QStringLiteral("masolin")), connection.q(QStringLiteral("total"))),
                    {summary.letters});
    // The finance rows are attributed to both the sample user and the built-in user.
    summary.finance = insertFinanceDemoRows(connection, workingYear, today, {summary.user, kBuiltinUser});
    return summary;
}

// Writes 36 JPEG pictures of 1024 by 768 into the site's picture folder and then names that folder
// in both picture list files; it throws on the first folder or file that cannot be written.
int writeDemoPictures(const QString& siteFolder) {
    // Every numbered picture the background window and the main window's picture buttons can ask for: a
    // gradient of its own hue with its number drawn large, so that a user sees which one was chosen.
    constexpr int kPictures = 36;
    const QSize size(1024, 768);
    const QDir folder(QDir(siteFolder).filePath(kPictureFolder));
    if (!QDir().mkpath(folder.path()))
        throw DataError(QStringLiteral("Cannot create the folder \"%1\"").arg(folder.path()));

    const QPointF centre(size.width() / 2.0, size.height() / 2.0);

    for (int number = 1; number <= kPictures; ++number) {
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);

        // Hues stepped by the golden angle, so neighbouring numbers look clearly different.
        const int hue = static_cast<int>(std::lround(number * 137.508)) % 360;
        // The gradient's direction steps by 47 degrees modulo 180: picture 2 runs at 94 degrees.
        const double radians = qDegreesToRadians(static_cast<double>((number * 47) % 180));
        // Half the picture's size along that direction, so the gradient runs edge to edge through
        // the centre.
        const QPointF reach(std::cos(radians) * size.width() / 2.0, std::sin(radians) * size.height() / 2.0);
        QLinearGradient base(centre - reach, centre + reach);
        base.setColorAt(0, QColor::fromHsv(hue, 90, 245));
        // The far end is 40 degrees further round the hue circle, more saturated and darker.
        base.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 200, 140));
        painter.fillRect(image.rect(), base);

        // A few soft light spots, placed the same way on every run.
        QRandomGenerator random(static_cast<quint32>(number));
        painter.setPen(Qt::NoPen);
        for (int spot = 0; spot < 4; ++spot) {
            const QPointF at(random.bounded(size.width()), random.bounded(size.height()));
            // Radii from 80 to 279 pixels.
            const double radius = 80 + random.bounded(200);
            QRadialGradient light(at, radius);
            light.setColorAt(0, QColor(255, 255, 255, 60));
            light.setColorAt(1, QColor(255, 255, 255, 0));
            painter.setBrush(light);
            painter.drawEllipse(at, radius, radius);
        }

        // The number, with a faint shadow so it reads on light and dark hues alike.
        const QRectF numberArea(0, size.height() * 0.25, size.width(), size.height() * 0.5);
        painter.setBrush(QColor(0, 0, 0, 80));
        // The shadow is the same number, shifted 8 pixels right and down and drawn first so the
        // white number lies on top of it.
        drawSegmentNumber(painter, numberArea.translated(8, 8), number);
        painter.setBrush(QColor(255, 255, 255, 225));
        drawSegmentNumber(painter, numberArea, number);
        painter.end();

        const QString path = folder.filePath(QStringLiteral("%1.jpg").arg(number));
        // QSaveFile writes to a temporary file and replaces the picture only on commit, so a
        // failed write leaves the earlier picture in place.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "JPG", 85) || !file.commit())
            throw DataError(
                QStringLiteral("Cannot write the picture \"%1\". %2").arg(path, file.errorString()));
    }

    writeTextFile(siteFolder, QLatin1String(site::kPictureListFile), kPictureFolder);
    writeTextFile(siteFolder, QLatin1String(kMainPictureListFile), kPictureFolder);
    return kPictures;
}

// A 256-pixel PNG seal on a transparent ground; initDatabase stores it as the settings image when
// no logo is given.
QByteArray drawnLogo() {
    const int side = 256;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(side / 2.0, side / 2.0);

    const QColor navy(0x1f, 0x3a, 0x68);
    const QColor gold(0xc8, 0x9b, 0x3c);
    painter.setPen(QPen(navy, 10));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(0, 0), 118, 118);

    // An eight-pointed star of two squares, the usual ornament of office seals.
    QPainterPath square;
    square.addRect(QRectF(-70, -70, 140, 140));
    // The union of a square and the same square rotated 45 degrees, drawn as one outline.
    const QPainterPath star = square.united(QTransform().rotate(45).map(square));
    painter.setPen(QPen(navy, 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(gold);
    painter.drawPath(star);

    painter.setBrush(navy);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(0, 0), 34, 34);
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG keeps the transparent corners outside the ring.
    image.save(&buffer, "PNG");
    return bytes;
}

// A 256-pixel PNG emblem on a transparent ground: a green disc in a ring of gold rays, with a
// white balance on it.
QByteArray drawnEmblem() {
    const int side = 256;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(side / 2.0, side / 2.0);

    const QColor green(0x1d, 0x5c, 0x3a);
    const QColor gold(0xc8, 0x9b, 0x3c);

    // A ring of sixteen rays around a disc.
    painter.setPen(Qt::NoPen);
    painter.setBrush(gold);
    for (int ray = 0; ray < 16; ++ray) {
        // Sixteen rays at 22.5-degree steps fill the full circle, alternating between 124 and 108
        // pixels long.
        const double length = ray % 2 == 0 ? 124 : 108;
        QPolygonF spike;
        spike << QPointF(-9, -80) << QPointF(0, -length) << QPointF(9, -80);
        painter.drawPolygon(QTransform().rotate(ray * 22.5).map(spike));
    }
    painter.setBrush(green);
    painter.drawEllipse(QPointF(0, 0), 86, 86);
    painter.setPen(QPen(gold, 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(0, 0), 76, 76);

    // A balance: post, beam, the two pans on their cords, and a foot.
    const QPen line(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(line);
    painter.drawLine(QPointF(0, -50), QPointF(0, 42));
    painter.drawLine(QPointF(-44, -36), QPointF(44, -36));
    painter.drawLine(QPointF(-26, 44), QPointF(26, 44));
    painter.setPen(QPen(Qt::white, 2));
    for (const double x : {-44.0, 44.0}) {
        painter.drawLine(QPointF(x, -36), QPointF(x - 16, 8));
        painter.drawLine(QPointF(x, -36), QPointF(x + 16, 8));
    }
    painter.setPen(line);
    painter.setBrush(Qt::white);
    // Qt measures chord angles in sixteenths of a degree: the chord starts at 180 degrees and
    // spans 180, which draws the lower half of each box as a bowl-shaped pan.
    for (const double x : {-44.0, 44.0}) painter.drawChord(QRectF(x - 20, -6, 40, 28), 180 * 16, 180 * 16);
    painter.drawEllipse(QPointF(0, -52), 6, 6);
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace dabir::admin
