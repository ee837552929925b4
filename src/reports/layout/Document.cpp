/*
 * Lets callers search a laid-out page's text items, in the order they were placed.
 */
#include "reports/layout/Document.h"

namespace dabir::reports {

QStringList Page::texts() const {
    QStringList out;
    for (const PageItem& item : items)
        if (item.kind == PageItem::Kind::Text)
            out.append(item.text);
    return out;
}

bool Page::hasText(const QString& text) const {
    return findText(text) != nullptr;
}

// Returns a pointer into items, which holds only while the page's items are not changed.
const PageItem* Page::findText(const QString& text) const {
    for (const PageItem& item : items)
        if (item.kind == PageItem::Kind::Text && item.text == text)
            return &item;
    return nullptr;
}

}  // namespace dabir::reports
