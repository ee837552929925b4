#include "WindowRoles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace dabir::ui {

namespace {

// The first class of the toolkit's own that `object`'s class derives from: ours live in namespaces, Qt's
// classes here do not.
const QMetaObject* toolkitClass(const QObject* object) {
    const QMetaObject* meta = object->metaObject();
    while (meta && QByteArrayView(meta->className()).contains("::")) meta = meta->superClass();
    return meta;
}

}  // namespace

QAccessibleInterface* windowRoleInterface(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->isWindow())
        return nullptr;
    // Asked once for each class of the chain, most derived first: answer only for the object's own class.
    if (className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (toolkitClass(object) != &QWidget::staticMetaObject)
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

void installWindowRoles() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&windowRoleInterface);
}

}  // namespace dabir::ui
