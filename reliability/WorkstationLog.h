#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>

namespace dabir::reliability {

// One line of a workstation's log: when (milliseconds since the epoch), what happened, and its details.
struct LogLine {
    qint64 at = 0;
    QString event;
    QStringList fields;

    QString field(int i) const { return fields.value(i); }
};

// What a workstation did, a line per event, tab-separated, written through at once: a workstation that
// dies leaves every line it wrote before. The events:
//   unstarted <tag>                  "new letter" failed (a counter value may have been taken meanwhile)
//   handed <number> <tag>            a new letter started under this counter value
//   saved <number> <ID> <tag>        that letter saved; the row's ID (empty when the window moved off it)
//   unsaved <number> <tag>           given up after its save failed
//   box <text>                       a message box the workstation was shown
//   searched <tag> <rows>            the record search for a saved letter's number found this many rows
//   renamed <table> <code> <title>   a reference entry renamed, and carried into the letters
//   sent <tag> <recipient>           a message written for a recipient
//   unsent <tag> <recipient> <why>   a message that could not be written
//   received <ID> <text> <sender>    the new-message window showed this message
//   done                             the workstation finished its work
class WorkstationLog {
public:
    explicit WorkstationLog(const QString& path);
    void write(const QString& event, const QStringList& fields = {});

    static QVector<LogLine> read(const QString& path);

private:
    QFile file_;
};

}  // namespace dabir::reliability
