/*
 * Prints each figure as prefix, name and value on standard output and detail lines with the same
 * prefix on standard error, flushing after every write so lines appear at once; require shows the
 * figure first and, when the check fails, records its prefixed name in failures_, which passed()
 * tests.
 */
#include "Figures.h"

#include <cstdio>

namespace dabir::reliability {

void Figures::show(const QString& name, const QString& value) const {
    std::printf("%s%s: %s\n", qPrintable(prefix_), qPrintable(name), qPrintable(value));
    std::fflush(stdout);
}

void Figures::explain(const QStringList& details) const {
    for (const QString& d : details) std::fprintf(stderr, "%s%s\n", qPrintable(prefix_), qPrintable(d));
    std::fflush(stderr);
}

void Figures::require(const QString& name, qint64 value, qint64 expected) {
    require(name, QString::number(value), value == expected, QStringLiteral("expected %1").arg(expected));
}

void Figures::require(const QString& name, const QString& value, bool ok, const QString& why) {
    show(name, value);
    if (ok)
        return;
    failures_ << prefix_ + name;
    std::fprintf(stderr, "check failed: %s%s is %s, %s\n", qPrintable(prefix_), qPrintable(name),
                 qPrintable(value), qPrintable(why));
    std::fflush(stderr);
}

}  // namespace dabir::reliability
