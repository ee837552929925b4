#pragma once

#include <QVariantList>
#include <QVector>

namespace dabir::table {

// One row of a view in the table object's representation (ValueCodec), every column of its TableShape.
struct StoredRow {
    QVariantList values;
    // The values as read: what this view last read of the row from the engine. An update under the
    // key-and-changed rule finds the row again by them, so a post fails when another workstation changed
    // them meanwhile; a row without a key is found by all of them.
    QVariantList original;
    QVector<bool> changed;  // sized only while the row is pending
    bool deleted = false;   // removed here; a whole store keeps its place until the view is built again
};

}  // namespace dabir::table
