/*
 * F1 becomes a click on the visible, enabled button named "HelpBtn" in the window of the widget
 * that gets the key. An event filter on the application sees every key press, lets all other keys
 * through, and is created once by InstallHelpKey, owned by the application.
 */
#include "foundation/ui/helpkey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace nv {

namespace {

class HelpKey final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_F1) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w) return false;
        // The window of the widget that has the key, not a window inside it.
        QWidget* window = w->window();
        for (QAbstractButton* help : window->findChildren<QAbstractButton*>("HelpBtn"))
            if (help->window() == window && help->isVisible() && help->isEnabled()) {
                help->click();
                return true;
            }
        return false;
    }
};

}  // namespace

void InstallHelpKey() {
    static HelpKey* key = nullptr;
    if (key || !qApp) return;
    key = new HelpKey(qApp);
    qApp->installEventFilter(key);
}

}  // namespace nv
