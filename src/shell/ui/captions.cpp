/*
 * Sets each object's tooltip and caption from the language table, found by its object name through
 * MenuTextNumber and GetLangText, and converted from CP1252. ApplyCaptions runs ApplyCaption on
 * root and then on every descendant that findChildren returns, leaving out skip and everything
 * under it.
 */
#include "shell/ui/captions.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QWidget>

#include "foundation/dlingua.h"
#include "platform/cp1252.h"
#include "shell/menutexts.h"

namespace nv {

namespace {

// Walks o's parent chain upwards. It is true when o is the ancestor itself or lies under it. A
// null ancestor gives false, so a null skip leaves nothing out.
bool Below(const QObject* o, const QObject* ancestor) {
    for (; ancestor && o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

}  // namespace

void ApplyCaption(QObject* o) {
    const std::string name = o->objectName().toStdString();
    if (name.empty()) return;
    // The hint does not depend on the caption. A hint number of 0 or less, or an empty text,
    // leaves the tooltip as it is.
    if (const int h = MenuTextNumber(name, TextRole::Hint); h > 0)
        if (const std::string hint = GetLangText(h); !hint.empty()) {
            // menu accelerators mean nothing in a hint
            const QString text = platform::FromCp1252(hint).remove('&');
            if (auto* widget = qobject_cast<QWidget*>(o))
                widget->setToolTip(text);
            else if (auto* action = qobject_cast<QAction*>(o))
                action->setToolTip(text);
        }
    const int n = MenuTextNumber(name, TextRole::Caption);
    if (n <= 0) return;
    const std::string text = GetLangText(n);
    if (text.empty()) return;  // no table loaded: the caption stays
    const QString caption = platform::FromCp1252(text);
    // The order of the casts matters: QMenu, QAbstractButton and QGroupBox are all QWidgets, so
    // the plain-widget branch has to come last or it would take them.
    if (auto* menu = qobject_cast<QMenu*>(o))
        menu->setTitle(caption);
    else if (auto* action = qobject_cast<QAction*>(o))
        action->setText(caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(o))
        button->setText(caption);
    else if (auto* box = qobject_cast<QGroupBox*>(o))
        box->setTitle(caption);
    else if (auto* widget = qobject_cast<QWidget*>(o)) {
        // A top-level window takes the caption as its title. Any other widget passes it to its
        // first direct QGroupBox child, if it has one.
        if (widget->isWindow())
            widget->setWindowTitle(caption);
        else if (auto* inner = widget->findChild<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly))
            inner->setTitle(caption);  // a radio group: the caption is its box's
    }
}

void ApplyCaptions(QObject* root, const QObject* skip) {
    ApplyCaption(root);
    for (QObject* o : root->findChildren<QObject*>())
        if (!Below(o, skip)) ApplyCaption(o);
}

}  // namespace nv
