#pragma once

#include <QStringList>

namespace dabir {
class Connection;
}

namespace dabir::admin {

class ProgressBar;

struct RecognitionReport {
    qint64 read = 0;             // pages whose text is now kept
    QStringList unread;          // a line for each page that could not be read: the letter and why
    bool engineMissing = false;  // the reading engine did not start (its Persian data missing)
    QString engineFailure;
};

// Reads the text of the stored pages (pic_list) with the reading engine and keeps it beside them
// (pic_matn): those never read, or with `everyPage` every one. Pages are taken in key order a block at a
// time, so that pages stored meanwhile are read too and a register of any size is never held at once. A
// page that cannot be read is named in the report and passed over.
RecognitionReport recognisePages(Connection& connection, bool everyPage, ProgressBar& progress);

}  // namespace dabir::admin
