#pragma once
// The data modes of the main map.

namespace nv {

// What the main map shows. The INI row `datamode` holds the number, so the values stay fixed;
// None is the INI default, the window starts in Synop then.
enum class DataMode : int { None = 0, Synop = 1, SynopForecast = 2, Temp = 3, TempForecast = 4, Climate = 5 };
constexpr bool IsSurface(DataMode m) { return m == DataMode::Synop || m == DataMode::SynopForecast; }
constexpr bool IsUpperAir(DataMode m) { return m == DataMode::Temp || m == DataMode::TempForecast; }
constexpr bool IsForecast(DataMode m) { return m == DataMode::SynopForecast || m == DataMode::TempForecast; }
constexpr bool IsObserved(DataMode m) { return m == DataMode::Synop || m == DataMode::Temp; }
// The observation mode of a forecast mode; other modes unchanged.
constexpr DataMode ObservedOf(DataMode m) {
    return m == DataMode::SynopForecast ? DataMode::Synop : m == DataMode::TempForecast ? DataMode::Temp : m;
}

}  // namespace nv
