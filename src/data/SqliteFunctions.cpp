#include "data/SqliteFunctions.h"

#include "data/DataError.h"
#include "data/ErrorTexts.h"
#include "data/filter/TextFold.h"

#include <sqlite3.h>
#include <QSqlDriver>
#include <QVariant>
#include <cstring>

namespace dabir {

namespace {

// The text folded through QString, for characters the byte path below does not know.
void foldThroughQString(sqlite3_context* context, const char* text, int bytes) {
    const QByteArray folded = filter::foldedText(QString::fromUtf8(text, bytes)).toUtf8();
    sqlite3_result_text(context, folded.constData(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

// What each code point of the Arabic block (U+0600..U+06FF) folds to, looked up once.
struct ArabicBlockFold {
    char32_t to[256];
    ArabicBlockFold() {
        for (char32_t k = 0; k < 256; ++k) to[k] = filter::foldedCodePoint(0x600 + k);
    }
};

const ArabicBlockFold& arabicBlockFold() {
    static const ArabicBlockFold table;
    return table;
}

// Called for every row a search scans, so the usual text (ASCII, the Arabic block, the punctuation block with
// the zero-width non-joiner) is folded on its UTF-8 bytes without conversion, into one buffer no longer than
// the text; anything else goes through QString, which folds it exactly as the filter does in memory. Text
// that folds to itself is handed back as it is.
void foldText(sqlite3_context* context, int, sqlite3_value** values) {
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const unsigned char*>(sqlite3_value_text(values[0]));
    const int bytes = sqlite3_value_bytes(values[0]);
    if (!text) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const ArabicBlockFold& fold = arabicBlockFold();
    unsigned char* out = nullptr;  // once a byte changes: the folded text so far
    int length = 0;
    const auto startOutput = [&](int upTo) {
        out = static_cast<unsigned char*>(sqlite3_malloc(bytes));
        if (out) {
            std::memcpy(out, text, static_cast<size_t>(upTo));
            length = upTo;
        }
        return out != nullptr;
    };
    for (int i = 0; i < bytes;) {
        const unsigned char c = text[i];
        if (c < 0x80) {
            const bool upper = c >= 'A' && c <= 'Z';
            if (upper && !out && !startOutput(i))
                return sqlite3_result_error_nomem(context);
            if (out)
                out[length++] = upper ? static_cast<unsigned char>(c + 32) : c;
            ++i;
            continue;
        }
        if (c >= 0xD8 && c <= 0xDB && i + 1 < bytes &&
            (text[i + 1] & 0xC0) == 0x80) {  // U+0600..U+06FF: no letter case, four kinds folded
            const char32_t cp = (char32_t(c & 0x1F) << 6) | (text[i + 1] & 0x3F);
            const char32_t f = fold.to[cp - 0x600];
            if (f < 0x800) {
                if (f != cp && !out && !startOutput(i))
                    return sqlite3_result_error_nomem(context);
                if (out && f < 0x80) {
                    out[length++] = static_cast<unsigned char>(f);
                } else if (out) {
                    out[length++] = static_cast<unsigned char>(0xC0 | (f >> 6));
                    out[length++] = static_cast<unsigned char>(0x80 | (f & 0x3F));
                }
                i += 2;
                continue;
            }
        } else if (c == 0xE2 && i + 2 < bytes && text[i + 1] == 0x80 &&
                   (text[i + 2] & 0xC0) == 0x80) {  // U+2000..U+203F: spaces, joiners, marks
            if (out) {
                std::memcpy(out + length, text + i, 3);
                length += 3;
            }
            i += 3;
            continue;
        }
        sqlite3_free(out);
        foldThroughQString(context, reinterpret_cast<const char*>(text), bytes);
        return;
    }
    if (out)
        sqlite3_result_text(context, reinterpret_cast<const char*>(out), length, sqlite3_free);
    else if (sqlite3_value_type(values[0]) == SQLITE_TEXT)
        sqlite3_result_value(context, values[0]);
    else
        sqlite3_result_text(context, reinterpret_cast<const char*>(text), bytes, SQLITE_TRANSIENT);
}

}  // namespace

void addSqliteFunctions(const QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    sqlite3* sqlite = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                          ? *static_cast<sqlite3* const*>(handle.constData())
                          : nullptr;
    if (!sqlite)
        throw errors::internal(QStringLiteral("The SQLite driver gives no database handle"));
    const int result = sqlite3_create_function_v2(sqlite, "dabir_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                                  nullptr, foldText, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
        throw errors::internal(QStringLiteral("SQLite refused the search function: %1")
                                   .arg(QString::fromUtf8(sqlite3_errstr(result))));
}

}  // namespace dabir
