/*
 * Builds one of six certificate letters on an A5 page. wordsOf picks a form's addressee lines,
 * greeting, optional opening, body and title, and piecesOf turns each word list into report
 * pieces. certificateLetter stacks these in one page-sized band, with the date and number above
 * and the signature below. A form outside 0 to 5 throws std::out_of_range before any template is
 * built.
 */
#include "reports/templates/Blocks.h"
#include "reports/templates/CertificateLetterWords.h"
#include "reports/templates/Templates.h"

#include <array>
#include <stdexcept>

namespace dabir::reports::templates {

namespace {

using letterwords::Word;

// piecesOf reads each of these word lists until a word of kind 0.
struct LetterWords {
    QVector<const Word*> addressee;
    const Word* greeting;
    const Word* opening;  // a line of its own between the greeting and the body, or none
    const Word* body;
    QString title;
};

LetterWords wordsOf(int form) {
    using namespace letterwords;
    switch (form) {
        case 0:
            // Only form 0 has an opening line.
            return {{letter1_addressee1},
                    letter1_greeting,
                    letter1_opening,
                    letter1_body,
                    QStringLiteral("گواهی کسر از حقوق")};
        case 1:
            // Only this form has three addressee lines; the others have one.
            return {{letter2_addressee1, letter2_addressee2, letter2_addressee3},
                    letter2_greeting,
                    nullptr,
                    letter2_body,
                    QStringLiteral("بیمه خدمات درمانی")};
        case 2:
            return {{letter3_addressee1},
                    letter3_greeting,
                    nullptr,
                    letter3_body,
                    QStringLiteral("عدم اعطای گواهی")};
        case 3:
            return {
                {letter4_addressee1}, letter4_greeting, nullptr, letter4_body, QStringLiteral("افتتاح حساب")};
        case 4:
            return {{letter5_addressee1},
                    letter5_greeting,
                    nullptr,
                    letter5_body,
                    QStringLiteral("تائیدیه کسر از حقوق")};
        case 5:
            return {{letter6_addressee1},
                    letter6_greeting,
                    nullptr,
                    letter6_body,
                    QStringLiteral("گواهی کسر از حقوق - صندوق تهران")};
        default:
            throw std::out_of_range("certificate letter form");
    }
}

QVector<Piece> piecesOf(const Word* words, const LetterSiteTexts& site) {
    QVector<Piece> out;
    // Stops at the first word of kind 0, so every list must end with one.
    for (const Word* w = words; w->kind != 0; ++w) {
        const QString text = QString::fromUtf8(w->text);
        switch (w->kind) {
            case 'f':
                out.append(Piece::fixed(text));
                break;
            // c and a read the letters row, a with digit grouping, and s reads the settings row. t
            // and n ignore the word's text and insert the site's texts.
            case 'c':
                out.append(Piece::column(QLatin1String(kLetters), text));
                break;
            case 'a':
                out.append(Piece::column(QLatin1String(kLetters), text, NumberFormat::Grouped));
                break;
            case 's':
                out.append(Piece::column(QLatin1String(kSettings), text));
                break;
            case 't':
                out.append(Piece::fixed(site.organisationTitle));
                break;
            case 'n':
                out.append(Piece::fixed(site.organisationShortName));
                break;
            // Unknown kinds add nothing.
            default:
                break;
        }
    }
    return out;
}

}  // namespace

Template certificateLetter(int form, const LetterSiteTexts& site) {
    const LetterWords words = wordsOf(form);
    Template report;
    // Form 0 is named frxReport1, form 5 frxReport6.
    report.name = QStringLiteral("frxReport%1").arg(form + 1);
    report.title = words.title;
    report.page.size = QPageSize::A5;
    const double width = report.page.printableMillimetres().width();
    const double height = report.page.printableMillimetres().height();
    const Font font{QStringLiteral("B Nazanin"), 12, true};
    const QString letters = QLatin1String(kLetters);

    // Every object stands on the page once: one band the size of the page.
    Band page;
    page.kind = BandKind::ReportTitle;
    page.height = height;
    auto add = [&page](TextObject t) { page.objects.append(ReportObject::of(std::move(t))); };

    // At −6 mm, above the band's top; both date and number are left-aligned and drawn left to
    // right.
    TextObject date = textAt(QRectF(0, -6, 45, 7), {Piece::column(letters, QStringLiteral("tarikh_name"))},
                             font, Align::Left);
    date.rightToLeft = false;
    add(date);
    TextObject number = textAt(QRectF(0, 1, 45, 7),
                               {Piece::fixed(QStringLiteral("110/21/")),
                                Piece::column(letters, QStringLiteral("shomare_andikator"))},
                               font, Align::Left);
    number.rightToLeft = false;
    add(number);

    add(textAt(QRectF(0, 10, width, 8), {Piece::fixed(QStringLiteral("بسمه تعالی"))}, font, Align::Center));

    // Addressee lines start at 22 mm, 8 mm apart, and the greeting and opening take 9 mm each
    // after a 2 mm gap.
    double y = 22;
    for (const Word* line : words.addressee) {
        add(textAt(QRectF(0, y, width, 8), piecesOf(line, site), font));
        y += 8;
    }
    y += 2;
    add(textAt(QRectF(0, y, width, 8), piecesOf(words.greeting, site), font));
    y += 9;
    if (words.opening) {
        add(textAt(QRectF(0, y, width, 8), piecesOf(words.opening, site), font));
        y += 9;
    }
    // The height 140 − y always ends the body at 140 mm. One addressee without an opening starts
    // it at 41 mm, 99 tall. Form 0's opening moves it to 50, 90 tall, and three addressees to 57,
    // 83 tall. The signature follows from 150.
    TextObject body =
        textAt(QRectF(0, y, width, 118 - y + 22), piecesOf(words.body, site), Font{font.family, 12, true});
    body.wordWrap = true;
    body.lineSpacing = 1.6;
    add(body);

    // The signature: zihsab2 above zihsab1, on the left of the page.
    for (int line = 0; line < 2; ++line) {
        const QString column = line == 0 ? QStringLiteral("zihsab2") : QStringLiteral("zihsab1");
        add(textAt(QRectF(0, 150 + line * 8, width / 2, 8), {Piece::column(QLatin1String(kSettings), column)},
                   font, Align::Center));
    }

    report.bands = {page};
    report.preview.commands = unsigned(Command::Print) | unsigned(Command::Open) | unsigned(Command::Zoom) |
                              unsigned(Command::Find) | unsigned(Command::EditPage) |
                              unsigned(Command::Navigation);
    // Unlike the ledger, the letter's preview also offers Open and EditPage, and opens at 150%.
    report.preview.zoomPercent = 150;
    return report;
}

}  // namespace dabir::reports::templates
