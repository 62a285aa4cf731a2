#pragma once
// The humidity quantities of one air sample (the diagram's humidity panel):
// temperature and pressure with a dew/frost point, a relative humidity or a
// wet-bulb temperature, over water or over ice.
#include <string>
#include <vector>

namespace nv {

enum class HumidityInput { DewPoint = 0, RelativeHumidity = 1, WetBulb = 2 };

// Psychrometer constants: 1 over water above 0 degC, 2 over water below, 3 over ice.
int HumidityConstantsFor(double t);

// One line per quantity (language texts 135..153, value, unit); empty when the
// input gives no dew point (a humidity above 100 %, a wet bulb warmer than the air).
std::vector<std::string> HumidityQuantities(double t, double p, double input, HumidityInput kind, int constants);

}  // namespace nv
