/*
 * Provides helpers that the settings pages share: colour packing, named spin boxes and group
 * boxes, colour panels, file choosing and captions by text number. A colour panel keeps its colour
 * as a packed integer in its "rgb" property and shows the same colour as its background style.
 * PickColour and PanelColour read that property, which ShowColour sets. ChooseInto writes to its
 * label only after the person has chosen a file that the settings file can store.
 */
#include "shell/ui/configpagetools.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "foundation/dfiles.h"
#include "foundation/filedialogs.h"
#include "foundation/ui/widgethelpers.h"
#include "platform/prompter.h"
#include "settings/metini.h"
#include "shell/ui/printoption.h"

namespace nv::configpage {

using ui::Named;

// Red goes in bits 16 to 23, green in bits 8 to 15 and blue in bits 0 to 7; for example, r=0x12,
// g=0x34 and b=0x56 pack to 0x123456.
std::uint32_t Pack(Rgb c) { return (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b; }

Rgb Unpack(std::uint32_t v) {
    return Rgb{static_cast<std::uint8_t>((v >> 16) & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF),
               static_cast<std::uint8_t>(v & 0xFF)};
}

QSpinBox* Spin(QWidget* parent, const char* name, int lo, int hi) {
    auto* s = Named(new QSpinBox(parent), name);
    s->setRange(lo, hi);
    return s;
}

QGroupBox* Group(QWidget* parent, const char* name, const QString& title) {
    return Named(new QGroupBox(title, parent), name);
}

void ShowColour(QPushButton* panel, unsigned rgb) {
    panel->setProperty("rgb", rgb);
    const Rgb c = Unpack(rgb);
    panel->setStyleSheet(QString("background-color: rgb(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b));
}

// A panel that was never given a colour has no property, so toUInt returns 0 and the panel reads
// as black.
Rgb PanelColour(const QPushButton* panel) { return Unpack(panel->property("rgb").toUInt()); }

bool PickColour(QPushButton* panel) {
    std::uint32_t rgb = panel->property("rgb").toUInt();
    // The dialog starts from the current colour and changes rgb only when the person confirms.
    if (!platform::CurrentPrompter().ChooseColour(rgb)) return false;
    ShowColour(panel, rgb);
    return true;
}

bool ChooseInto(QLabel* label, const std::string& filter, const std::string& ext) {
    // The dialog opens at the path the label shows, and the default extension is used only when
    // that path has none.
    DateiName rec = PathRecord(ui::S(label->text()));
    if (rec.ext.empty()) rec.ext = ext;
    if (!FileSelectDialog(filter, rec)) return false;
    // The file goes into the settings file, which holds Windows-1252 text only.
    if (const std::string why = Cp1252Refusal(rec.Path()); !why.empty()) {
        platform::CurrentPrompter().Message(why, platform::MessageKind::Warning);
        return false;
    }
    label->setText(ui::Q(rec.Path()));
    return true;
}

void SetCaptionTexts(std::initializer_list<Caption> captions) {
    for (const Caption& c : captions) {
        // Objects are tried as buttons, then group boxes, then labels, and then radio groups,
        // whose title is set on their box; any other kind gets no text.
        if (!c.o) continue;
        const QString t = ui::LangText(c.n);
        if (auto* b = qobject_cast<QAbstractButton*>(c.o))
            b->setText(t);
        else if (auto* g = qobject_cast<QGroupBox*>(c.o))
            g->setTitle(t);
        else if (auto* l = qobject_cast<QLabel*>(c.o))
            l->setText(t);
        else if (auto* r = dynamic_cast<RadioGroup*>(c.o))
            r->Box()->setTitle(t);
    }
}

void SetItemTexts(RadioGroup* group, std::initializer_list<int> numbers) {
    int i = 0;
    for (int n : numbers) group->Item(i++)->setText(ui::LangText(n));
}

bool ClickFilter::eventFilter(QObject* o, QEvent* e) {
    // Returning true consumes the left press, so the watched widget never receives it; every other
    // event goes to the default handling.
    if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        run_();
        return true;
    }
    return QObject::eventFilter(o, e);
}

}  // namespace nv::configpage
