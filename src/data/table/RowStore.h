#pragma once

#include "RowReader.h"
#include "StoredRow.h"
#include "ViewRules.h"

#include <memory>
#include <optional>

namespace dabir::table {

// The rows of a view, by position in the view's order, as the cursor reaches them. Two stores keep them:
// WholeStore reads a small (or sorted, or here-filtered) view whole when it is built; KeyedStore reads a
// large view in key order by blocks as it is reached.
//
// Both keep one contract for the values as read (StoredRow::original): they are what this view last read of
// the row from the engine. The row the view stands on when it is built is read then (the cursor asks for it);
// a row written through the view is read again after the write. Rows are not read again behind the cursor's
// back while the view stands.
//
// Methods that may read from the engine are not const; those that are const answer from what was read.
class RowStore {
public:
    virtual ~RowStore() = default;

    // Size. A view that is not counted yet knows the rows it surely holds (sizeSoFar); size() counts it.
    virtual bool isCounted() const = 0;
    virtual int sizeSoFar() const = 0;
    virtual int size() = 0;
    virtual bool isEmpty() = 0;
    virtual bool contains(int position) = 0;
    // Whether positions are found without the engine (the cursor then places itself at once).
    virtual bool positionsInMemory() const = 0;

    // The row at a position, or of a key; nullptr when another workstation removed it meanwhile.
    virtual const StoredRow* rowAt(int position) = 0;
    virtual const StoredRow* rowOfKey(qint64 key) = 0;
    virtual std::optional<qint64> keyAt(int position) = 0;
    virtual int positionOfKey(qint64 key) = 0;  // -1 when not in the view
    virtual bool holdsKey(qint64 key) = 0;

    // The visible rows and their order under the view's rules. A whole store filters, links and sorts here;
    // a keyed store holds exactly the rows the engine selects, in key order, and cannot sort (a sorted view
    // is read into a whole store).
    virtual bool arrangesHere() const = 0;
    virtual void arrange(const ViewRules& rules) = 0;

    // Rows written through the view (read again after the write). added() gives the new row's position, or
    // nullopt while the view is not counted (the cursor then keeps the row by its key).
    virtual std::optional<int> added(StoredRow row) = 0;
    virtual void replaced(int position, StoredRow row) = 0;
    virtual void removed(int position) = 0;

    // Reads a view's rows into the store that fits it: nullopt (a master linking no row) gives an empty view.
    // `foundSmall` says whether the view, in key order, was read whole for being small; `readWhole` asks for
    // such a view (the same query found small before) to be read whole in one statement, which falls back to
    // reading its keys first when it has grown large.
    static std::unique_ptr<RowStore> open(const RowReader& reader, const std::optional<ViewQuery>& query,
                                          bool sorted, bool readWhole = false, bool* foundSmall = nullptr);
};

}  // namespace dabir::table
