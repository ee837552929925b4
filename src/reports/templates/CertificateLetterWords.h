// The fixed words of the six certificate letters, as the register has always printed them. Generated
// from the letters' wording; keep byte for byte (the letter forms mix Arabic and Persian letters).
#pragma once

namespace dabir::reports::templates::letterwords {

// f: fixed text, c: a column of the letter, a: the salary (grouped), s: a column of the settings row,
// t: the organisation's full title, n: its short name (both site settings). 0 ends a list.
struct Word {
    char kind;
    const char* text;
};

inline constexpr Word letter1_addressee1[] = {{'f', "بانک "}, {'c', "bank_name"}, {0, nullptr}};
inline constexpr Word letter1_greeting[] = {{'f', "با سلام"}, {0, nullptr}};
inline constexpr Word letter1_opening[] = {{'f', "بدین وسیله گواهی می شود :"}, {0, nullptr}};
inline constexpr Word letter1_body[] = {
    {'f', " "},
    {'c', "agha_khanom"},
    {'f', " "},
    {'c', "shohrat_nam"},
    {'f', "  "},
    {'c', "mostamar_baz"},
    {'f', " "},
    {'s', "nam_dasgah2"},
    {'f', " , دارای حقوق و مزایای  مستمر  "},
    {'a', "mablagh"},
    {'f', "  ریال می باشد این گواهی در تاریخ "},
    {'c', "tarikh_name"},
    {'f', " جهت ارائه به آن بانک ارسال گردیده است"},
    {'f', "\n"},
    {'f',
     "* ضمنآ این ذیحسابی تعهد می نماید در صورت عدم پرداخت اقساط وام مذکور مادامیکه نامبرده در این اداره اشتغال به کار دارند و دریافتی ایشان کفایت پرداخت اقساط را بنماید , از حقوق نامبرده کسر و به حساب آن بانک واریز خواهد شد ."},
    {'f', "\n"},
    {0, nullptr}};

inline constexpr Word letter2_addressee1[] = {{'f', "به : "}, {'c', "onvan_girande"}, {0, nullptr}};
inline constexpr Word letter2_addressee2[] = {{'f', "از : "}, {'c', "onvan_vahed"}, {0, nullptr}};
inline constexpr Word letter2_addressee3[] = {
    {'f', "موضوع : "}, {'c', "ebtal_sodor"}, {'f', " دفترچه خدمات درمانی"}, {0, nullptr}};
inline constexpr Word letter2_greeting[] = {{'f', "سلام علیکم"}, {0, nullptr}};
inline constexpr Word letter2_body[] = {
    {'f', "احترامآ بدینوسیله دفترچه بیمه خدمات درمانی به شماره "},
    {'c', "sh_bime"},
    {'f', " مربوط به "},
    {'c', "agha_khanom"},
    {'f', " "},
    {'c', "shohrat_nam"},
    {'f', " تحت تکلف "},
    {'c', "agha_khanom_2"},
    {'f', " "},
    {'c', "name_2"},
    {'f', " به علت "},
    {'c', "elat"},
    {'f', " بحضورتان ارسال می گردد خواهشمند است دستور فرمائید نتیجه را به این ذیحسابی اعلام نمایند ."},
    {0, nullptr}};

inline constexpr Word letter3_addressee1[] = {{'f', "به تمامی بانکها و ادارات دولتی"}, {0, nullptr}};
inline constexpr Word letter3_greeting[] = {{'f', "با سلام"}, {0, nullptr}};
inline constexpr Word letter3_body[] = {
    {'f', "بدین وسیله گواهی می شود "},
    {'c', "agha_khanom"},
    {'f', " "},
    {'c', "shohrat_nam"},
    {'f', " کارمند شاغل در "},
    {'t', ""},
    {'f',
     " , به علت ضمانت بیش از اندازه مجاز به دریافت گواهی کسر حقوق نمی باشد و این اداره هیچگونه تعهدی در قبال کسر اقساط ندارد  ."},
    {0, nullptr}};

inline constexpr Word letter4_addressee1[] = {{'f', "بانک "}, {'c', "bank_name"}, {0, nullptr}};
inline constexpr Word letter4_greeting[] = {{'f', "با سلام"}, {0, nullptr}};
inline constexpr Word letter4_body[] = {
    {'f', "بدینوسیله "},
    {'c', "agha_khanom"},
    {'f', " "},
    {'c', "shohrat_nam"},
    {'f',
     "  کارمند این اداره کل جهت افتتاح حساب جاری و اخذ دسته چک حضورتان معرفی میگردد خواهشممند است دستور فرمائید در این خصوص همکاری لازم را مبذول فرمائید .  "},
    {0, nullptr}};

inline constexpr Word letter5_addressee1[] = {{'f', "بانک "}, {'c', "bank_name"}, {0, nullptr}};
inline constexpr Word letter5_greeting[] = {{'f', "با سلام"}, {0, nullptr}};
inline constexpr Word letter5_body[] = {{'f', "احترامآ بازگشت به نامه شماره  "},
                                        {'c', "bazgasht_name"},
                                        {'f', " - مورخ "},
                                        {'c', "bazgasht_tarikh"},
                                        {'f', " بدینوسیله صحت مندرجات نامه شماره "},
                                        {'c', "sh_name_2"},
                                        {'f', " - مورخ "},
                                        {'c', "t_name"},
                                        {'f', " این ذیحسابی در خصوص گواهی حقوق "},
                                        {'c', "agha_khanom"},
                                        {'f', " "},
                                        {'c', "shohrat_nam"},
                                        {'f', " تائید می گردد ."},
                                        {0, nullptr}};

inline constexpr Word letter6_addressee1[] = {{'f', "بانک "}, {'c', "bank_name"}, {0, nullptr}};
inline constexpr Word letter6_greeting[] = {{'f', "با سلام"}, {0, nullptr}};
inline constexpr Word letter6_body[] = {
    {'f', "احترامآ بدینوسیله گواهی میشود  "},
    {'c', "agha_khanom"},
    {'f', " "},
    {'c', "shohrat_nam"},
    {'f', " شاغل "},
    {'n', ""},
    {'f', " , دارای حقوق و مزایای مستمر ماهانه "},
    {'a', "mablagh"},
    {'f', " ریال می باشد این گواهی در تاریخ "},
    {'c', "tarikh_name"},
    {'f', " جهت ضمانت "},
    {'c', "agha_khanom_2"},
    {'f', " "},
    {'c', "name_2"},
    {'f', " به آن بانک صادر گردیده است ."},
    {'f', "\n"},
    {'f',
     "* ضمنآ این ذیحسابی تعهد می نماید در صورت عدم پرداخت اقساط وام مذکور مادامیکه نامبرده در این اداره اشتغال به کار دارند و دریافتی ایشان کفایت پرداخت اقساط را بنماید , از حقوق نامبرده کسر و به حساب آن بانک واریز خواهد شد ."},
    {0, nullptr}};

}  // namespace dabir::reports::templates::letterwords
