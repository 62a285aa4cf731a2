/*
 * Builds the main window's map-parameter menus from the item table and sets their captions again
 * when the language changes. BuildParamMenus walks ParamItems() once. It puts each surface item
 * into a submenu for the thousands group of its code, each upper-air item into a "TEMP" submenu
 * and each climate item into a climate submenu, and names every action after its item.
 * RetitleParamMenus later finds those actions by object name and recomputes their text through
 * CaptionOf. The triggered handlers keep pointers to the items, so the items must stay in place
 * for as long as the menus exist.
 */
#include "shell/ui/parammenu.h"

#include <QAction>
#include <QMenu>

#include <map>

#include "foundation/dlingua.h"
#include "platform/cp1252.h"
#include "platform/prompter.h"
#include "shell/menutexts.h"
#include "shell/paramtable.h"
#include "shell/termmodel.h"
#include "shell/ui/captions.h"
#include "surface/synopstr.h"

namespace nv {

namespace {

// The caption number comes first. Upper-air items and the SPECI toggle fall back to their hint
// number. A missing number, an empty text or the text "nil" then gives way to the map caption for
// fixed surface items, which depends on the current term's date, or else to the bare object name.
std::string CaptionOf(const ParamItem& item) {
    // Upper-air items whose language text serves as their hint take it as caption as well,
    // and so does the SPECI switch, a panel that has only its hint.
    int n = MenuTextNumber(item.objectName, TextRole::Caption);
    if (n <= 0 && (item.family == ParamFamily::UpperAirItem || item.rule == CodeRule::SpeciToggle))
        n = MenuTextNumber(item.objectName, TextRole::Hint);
    std::string text = n > 0 ? GetLangText(n) : std::string();
    if (text.empty() || text == "nil") {
        if (item.family == ParamFamily::SurfaceItem && item.rule == CodeRule::Fixed)
            text = MapParamCaption(item.value, CurrentTerm().TermDateTime);
        else
            text = item.objectName;
    }
    return text;
}

// Grouping is by the thousands digit, so code 3021 gives 3021 / 1000 = 3 and "3 Wind". Every
// quotient outside 1–8 falls into the precipitation group.
const char* GroupName(int code) {
    switch (code / 1000) {
        case 1: return "1 Station";
        case 2: return "2 Marine";
        case 3: return "3 Wind";
        case 4: return "4 Druck / Pressure";
        case 5: return "5 Temperatur / Temperature";
        case 6: return "6 Luftfahrt / Aviation";
        case 7: return "7 Wetter / Weather";
        case 8: return "8 Vorhersage / Forecast";
        default: return "9 Niederschlag / Precipitation";
    }
}

}  // namespace

// The item table is indexed by object name, so each action costs one lookup. If two items share a
// name, the later one wins. Actions without a matching item keep their text.
void RetitleParamMenus(QMenu* menu) {
    std::map<std::string, const ParamItem*> items;
    for (const ParamItem& item : ParamItems()) items[item.objectName] = &item;
    for (QMenu* sub : menu->findChildren<QMenu*>()) ApplyCaption(sub);
    for (QAction* a : menu->findChildren<QAction*>()) {
        const auto it = items.find(a->objectName().toStdString());
        if (it != items.end()) a->setText(platform::FromCp1252(CaptionOf(*it->second)));
    }
}

void BuildParamMenus(QMenu* menu, const std::function<PeriodChoice()>& periods,
                     const std::function<void(int code)>& choose,
                     const std::function<void(const std::string& control)>& chooseUpperAir) {
    std::map<std::string, QMenu*> groups;
    QMenu* upper = nullptr;
    QMenu* climate = nullptr;
    for (const ParamItem& item : ParamItems()) {
        QMenu* target = nullptr;
        if (item.family == ParamFamily::SurfaceItem) {
            // An item without a positive value is grouped as if its code were 5030, which puts it
            // in group 5.
            const int code = item.value > 0 ? item.value : 5030;
            const std::string group = GroupName(code);
            // Holding a reference into the map means each group's submenu is created on the first
            // item of that group, so submenus appear in table order. Its object name carries the
            // group digit.
            QMenu*& m = groups[group];
            if (!m) {
                m = menu->addMenu(QString::fromStdString(group));
                m->setObjectName(QString("ParamGroup%1").arg(code / 1000));
            }
            target = m;
        } else if (item.family == ParamFamily::UpperAirItem) {
            if (!upper) upper = menu->addMenu("TEMP");
            target = upper;
        } else if (item.family == ParamFamily::ClimateItem) {
            if (!climate) {
                climate = menu->addMenu("Klima / Climate");
                climate->setObjectName("ParamClimateMenu");
            }
            target = climate;
        } else {
            continue;
        }
        const std::string caption = CaptionOf(item);
        QAction* a = target->addAction(platform::FromCp1252(caption));
        a->setObjectName(item.objectName);
        // Each handler copies the three callbacks by value, so they stay valid after
        // BuildParamMenus returns. Only the item itself is held by pointer.
        const ParamItem* row = &item;
        // The checks run in order. An available upper-air item goes to chooseUpperAir, but only
        // when one was given. An available climate item passes its raw value. Anything
        // unavailable, and an upper-air item with no chooseUpperAir, gets the not-available
        // message.
        QObject::connect(a, &QAction::triggered, menu, [row, periods, choose, chooseUpperAir] {
            if (row->available && row->family == ParamFamily::UpperAirItem && chooseUpperAir) {
                chooseUpperAir(row->objectName);
                return;
            }
            if (row->available && row->family == ParamFamily::ClimateItem) {
                choose(row->value);  // climate codes lie above 9999
                return;
            }
            if (!row->available || row->family != ParamFamily::SurfaceItem) {
                platform::CurrentPrompter().Message(NotAvailableMessage(CaptionOf(*row)), platform::MessageKind::Information);
                return;
            }
            // periods() is read at click time, so the period chosen then decides the code. A
            // non-positive code does nothing.
            const int code = SurfaceItemCode(*row, periods());
            if (code > 0) choose(code);
        });
    }
}

}  // namespace nv
