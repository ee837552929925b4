/*
 * Builds the SQL text and bound values that differ between database engines: each method reads one
 * or a few fields of the traits record that traits_ points at and picks the engine form they name.
 * Tables and columns named inside statements go through quote(), while names bound for catalog
 * lookups go through nameInCatalog() instead. Condition builders return BoundSql, the text with ?
 * marks plus the values to bind in the same order. Nothing is kept between calls, so each result
 * depends only on the traits and the arguments.
 */
#include "Dialect.h"

#include "data/filter/TextFold.h"

namespace dabir {

QString Dialect::name() const {
    return QString::fromLatin1(traits_->name);
}

// Each closing quote character inside the name is doubled so it cannot end the quoted identifier
// early: with [ and ] as quotes, a]b becomes [a]]b].
QString Dialect::quote(const QString& identifier) const {
    const QChar close = QLatin1Char(traits_->quoteClose);
    QString inner = identifier;
    inner.replace(close, QString(2, close));
    return QLatin1Char(traits_->quoteOpen) + inner + close;
}

QString Dialect::driverName() const {
    return QString::fromLatin1(traits_->driver);
}

QString Dialect::connectOptions(int connectTimeoutSeconds) const {
    const QString options = QString::fromLatin1(traits_->connectOptions);
    // Only option text holding a %1 marker takes the timeout; text without one is returned as it
    // stands.
    return options.contains(QLatin1String("%1")) ? options.arg(connectTimeoutSeconds) : options;
}

namespace {

// The list is an array of C strings ended by a null pointer; reading stops there, so even an empty
// list needs that terminator.
QStringList statementsOf(const char* const* list) {
    QStringList statements;
    for (; *list; ++list) statements << QString::fromLatin1(*list);
    return statements;
}

}  // namespace

QStringList Dialect::sessionSetup() const {
    return statementsOf(traits_->sessionSetup);
}

bool Dialect::returnsWrittenRows() const {
    return traits_->insertReturnsKey == ReturnedValues::ReturningList;
}

bool Dialect::callsOwnFunctions() const {
    return traits_->folding == TextFolding::RegisteredFunction;
}

// The suffix is empty unless the engine returns a RETURNING list and a key column is named, so
// callers can append the result in every case.
QString Dialect::insertReturningSuffix(const QString& keyColumn) const {
    if (traits_->insertReturnsKey == ReturnedValues::ReturningList && !keyColumn.isEmpty())
        return QStringLiteral(" RETURNING ") + quote(keyColumn);
    return {};
}

// Likewise empty unless the engine uses an OUTPUT clause and a key column is named.
QString Dialect::insertOutputClause(const QString& keyColumn) const {
    if (traits_->insertReturnsKey == ReturnedValues::OutputClause && !keyColumn.isEmpty())
        return QStringLiteral(" OUTPUT INSERTED.") + quote(keyColumn);
    return {};
}

QString Dialect::updateReturning(const QString& table, const QString& setList, const QString& where,
                                 const QString& column) const {
    // Every engine whose traits do not name the OUTPUT clause gets the RETURNING form.
    if (traits_->updateReturnsValues == ReturnedValues::OutputClause)
        return QStringLiteral("UPDATE %1 SET %2 OUTPUT inserted.%3 WHERE %4")
            .arg(quote(table), setList, quote(column), where);
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING %4")
        .arg(quote(table), setList, where, quote(column));
}

QString Dialect::updateOneRow(const QString& table, const QString& setList, const QString& where) const {
    // Without a row address the engine's own TOP (1) limits the update. With one, a subquery picks
    // the first matching row's address, so at most one row changes even when the condition matches
    // several.
    if (!traits_->rowAddress)
        return QStringLiteral("UPDATE TOP (1) %1 SET %2 WHERE %3").arg(quote(table), setList, where);
    return QStringLiteral("UPDATE %1 SET %2 WHERE %4 = (SELECT %4 FROM %1 WHERE %3 LIMIT 1)")
        .arg(quote(table), setList, where, QLatin1String(traits_->rowAddress));
}

// The same two forms as updateOneRow, here for a delete; the address fills %3 and the condition
// %2.
QString Dialect::deleteOneRow(const QString& table, const QString& where) const {
    if (!traits_->rowAddress)
        return QStringLiteral("DELETE TOP (1) FROM %1 WHERE %2").arg(quote(table), where);
    return QStringLiteral("DELETE FROM %1 WHERE %3 = (SELECT %3 FROM %1 WHERE %2 LIMIT 1)")
        .arg(quote(table), where, QLatin1String(traits_->rowAddress));
}

// An empty condition drops the WHERE entirely. orderBy is always emitted, so callers must pass a
// non-empty order; for example, 1 row gives SELECT TOP (1) … or … LIMIT 1.
QString Dialect::selectFirstRows(int rows, const QString& columns, const QString& table, const QString& where,
                                 const QString& orderBy) const {
    const QString condition = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
    if (traits_->firstRows == FirstRows::TopAfterSelect)
        return QStringLiteral("SELECT TOP (%1) %2 FROM %3%4 ORDER BY %5")
            .arg(QString::number(rows), columns, quote(table), condition, orderBy);
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT %5")
        .arg(columns, quote(table), condition, orderBy, QString::number(rows));
}

// With limit 50 and offset 100 this gives " OFFSET 100 ROWS FETCH NEXT 50 ROWS ONLY" or " LIMIT 50
// OFFSET 100"; the leading blank lets it be appended directly.
QString Dialect::limitOffset(int limit, qint64 offset) const {
    if (traits_->paging == Paging::OffsetFetch)
        return QStringLiteral(" OFFSET %1 ROWS FETCH NEXT %2 ROWS ONLY").arg(offset).arg(limit);
    return QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit).arg(offset);
}

QString Dialect::codePointCollation() const {
    return QString::fromLatin1(traits_->codePointCollation);
}

// Character i of the from text folds to character i of the to text. translate applies every pair
// in one call, while the REPLACE form nests one REPLACE per pair around LOWER.
QString Dialect::foldedText(const QString& expression) const {
    const QString from = filter::foldedFrom();
    const QString to = filter::foldedTo();
    switch (traits_->folding) {
        case TextFolding::RegisteredFunction:
            return QStringLiteral("dabir_fold(%1)").arg(expression);
        case TextFolding::LowerAndTranslate:
            return QStringLiteral("translate(LOWER(%1), '%2', '%3')").arg(expression, from, to);
        case TextFolding::LowerAndReplace: {
            QString folded = QStringLiteral("LOWER(%1)").arg(expression);
            for (qsizetype i = 0; i < from.size(); ++i)
                folded = QStringLiteral("REPLACE(%1, N'%2', N'%3')").arg(folded, from[i], to[i]);
            return folded;
        }
    }
    return expression;
}

BoundSql Dialect::linkedWordsCondition(const QString& table, const schema::TableDef& linked,
                                       const QStringList& columns, const QStringList& words) const {
    // The own table's key column comes from the schema, falling back to ID when the table is
    // unknown or declares no key.
    const schema::TableDef* ownTable = schema::findTable(table);
    const QString key =
        ownTable && !ownTable->keyColumn().isEmpty() ? ownTable->keyColumn() : QStringLiteral("ID");
    // The keys of the rows linked to a page holding the words, found from the pages' side: the words' index
    // gives the few pages, their links the rows. Written as a join under the key, an engine never walks the
    // rows in key order looking for them, however rare the words.
    const QString page = QStringLiteral("page_row");
    const QString own = QStringLiteral("own_row");
    QStringList links;
    // One equality per shared column ties the own row to the linked page row; all of them are
    // ANDed into the join condition.
    for (const QString& c : columns)
        links << own + QLatin1Char('.') + quote(c) + QStringLiteral(" = ") + page + QLatin1Char('.') +
                     quote(c);
    const QString column = page + QLatin1Char('.') + quote(linked.wordsColumn);
    BoundSql out;
    QStringList terms;
    QString holdsWords;
    switch (traits_->wordIndex) {
        // All words go into a single MATCH bind joined by AND: the words ab and cd give "ab"* AND
        // "cd"*.
        case WordIndex::Fts5Table:
            // Each word a quoted string (its quotes doubled) read as the beginning of a word; the FTS5
            // table's rowid is the page's key.
            for (const QString& word : words)
                terms << QLatin1Char('"') + QString(word).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                             QStringLiteral("\"*");
            holdsWords =
                QStringLiteral("%1.%2 IN (SELECT rowid FROM %3 WHERE %3 MATCH ?)")
                    .arg(page, quote(linked.keyColumn()), quote(schema::wordIndexName(backend(), linked)));
            out.binds << terms.join(QStringLiteral(" AND "));
            break;
        // Here too a single bind: ab and cd give 'ab':* & 'cd':*.
        case WordIndex::FullText:
            // Each word a quoted lexeme (its apostrophes doubled) read as a prefix.
            for (const QString& word : words)
                terms << QLatin1Char('\'') + QString(word).replace(QLatin1Char('\''), QStringLiteral("''")) +
                             QStringLiteral("':*");
            holdsWords = QStringLiteral("to_tsvector('simple', %1) @@ to_tsquery('simple', ?)").arg(column);
            out.binds << terms.join(QStringLiteral(" & "));
            break;
        // Each word gets its own LIKE term and bind, all ANDed. Putting a blank in front of the
        // column lets a word at the very start of the text match the same pattern as one after a
        // blank.
        case WordIndex::None:
            // A word begins after a blank, the text's words being separated by one blank each.
            for (const QString& word : words) {
                terms << QStringLiteral("(N' ' + %1) LIKE ?").arg(column);
                out.binds << QStringLiteral("%% %1%").arg(word);
            }
            holdsWords = terms.join(QStringLiteral(" AND "));
            break;
    }
    // Only holdsWords carries ? marks, so out.binds already matches their order; the statement
    // picks the own keys whose row joins to a page holding every word.
    out.sql = QStringLiteral("%1 IN (SELECT %2.%1 FROM %3 %4 JOIN %5 %2 ON %6 WHERE %7)")
                  .arg(quote(key), own, quote(linked.name), page, quote(table),
                       links.join(QStringLiteral(" AND ")), holdsWords);
    return out;
}

Qt::CaseSensitivity Dialect::tableNameCase() const {
    // Decides whether table names must match in case, following the engine's treatment of quoted
    // names.
    return traits_->quotedNamesMatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

QString Dialect::nameInCatalog(const QString& name) const {
    return traits_->catalogTakesQuotedNames ? quote(name) : name;
}

BoundSql Dialect::countIndexesNamed(const QString& index) const {
    return {QString::fromLatin1(traits_->indexLookup), {nameInCatalog(index)}};
}

BoundSql Dialect::countTriggersOn(const QString& table, const QStringList& triggers,
                                  const QString& countsTable) const {
    // No lookup for the engine gives an empty BoundSql. Otherwise %1 becomes one ? per trigger,
    // and the binds run table, each trigger, counts table: two triggers give "?, ?" and four
    // binds.
    if (!traits_->triggerLookup)
        return {};
    QStringList marks;
    QVariantList binds{nameInCatalog(table)};
    for (const QString& trigger : triggers) {
        marks << QStringLiteral("?");
        binds << trigger;
    }
    binds << nameInCatalog(countsTable);
    return {QString::fromLatin1(traits_->triggerLookup).arg(marks.join(QStringLiteral(", "))), binds};
}

BoundSql Dialect::moveIdentityPastKeys(const QString& table, const QString& key) const {
    // Empty when the engine has no identity move; the key fills %1 and the table %2.
    if (!traits_->identityMove)
        return {};
    return {QString::fromLatin1(traits_->identityMove).arg(quote(key), quote(table)),
            {nameInCatalog(table), key}};
}

QStringList Dialect::countRowsWithoutIndex(const QString& table) const {
    // The setup statements come first, then the count, and they are to be run in that order.
    QStringList statements = statementsOf(traits_->fullScanSetup);
    statements << QString::fromLatin1(traits_->fullScanCount).arg(quote(table));
    return statements;
}

}  // namespace dabir
