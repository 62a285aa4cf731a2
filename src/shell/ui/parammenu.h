#pragma once
// The map-parameter menus of the main window, built from the one table of
// items: every item carries its object name and yields its code; items whose
// map is not built yet say so when chosen.
#include <functional>
#include <string>

class QMenu;
class QWidget;

namespace nv {

struct PeriodChoice;

// Fills menus under parent's menu bar menu: one submenu per code group of the
// surface items, one for the upper-air and one for the climate items.
// choose receives the surface code of an available item, chooseUpperAir the
// object name of an upper-air item.
void BuildParamMenus(QMenu* menu, const std::function<PeriodChoice()>& periods,
                     const std::function<void(int code)>& choose,
                     const std::function<void(const std::string& control)>& chooseUpperAir = {});
// Sets the captions of those menus again in the current language.
void RetitleParamMenus(QMenu* menu);

}  // namespace nv
