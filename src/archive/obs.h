#pragma once
// One surface observation as a flat record (TObs), its cloud and weather part
// (TCloud), their cleared state and the wind-unit conversion.
#include <array>
#include <cstdint>
#include <string>

#include "archive/stations.h"

namespace nv {

// One cloud layer; present unless amount and type are 255 and height 9999.
struct TCloudLayer {
    std::uint8_t amount = 255;
    std::uint8_t type = 255;
    std::int16_t height = 9999;
};

// One entry of the coded group at the end of a record: a, tens, c, units.
struct TCloudGroup15Entry {
    std::uint8_t a = 255;
    std::uint8_t tens = 255;
    std::uint8_t c = 255;
    std::uint8_t units = 255;
};

// A default-constructed TCloud is the cleared state.
struct TCloud {
    std::int16_t weatherWord = 9999;                       // present weather code
    std::array<std::int16_t, 3> words{9999, 9999, 9999};
    std::int16_t word = 9999;
    std::array<std::uint8_t, 2> stateBytes{255, 255};
    std::string weatherText;                                // METAR-style weather text
    std::string weatherCodeText;                            // 8-character coded weather of the report
    std::string group15Text;                                // 4 characters
    double visibility = 9999.0;                             // km
    std::int16_t code = 255;
    std::int16_t totalCover = 255;
    std::int16_t lowCover = 255;
    std::array<std::int16_t, 3> cloudTypes{255, 255, 255}; // low, middle, high
    std::int16_t baseValue = 9999;
    bool metarKind = false;
    std::uint8_t layerCount = 0;
    std::uint8_t byteAfterLayers = 0;
    std::array<TCloudLayer, 4> layers{};
    std::array<TCloudGroup15Entry, 4> group15{};
    std::uint8_t group15Code = 255;
    std::int8_t group15Units = -1;
    std::int32_t group15Tens = 9999;
};

struct TObs {
    double dateTime = 0.0;  // UTC days; below 1.0 means empty
    TStationRecord station;
    bool ship = false;
    bool buoy = false;
    bool automatic = false;
    bool flag4 = false;      // group 6 0x08
    bool flag5 = false;      // group 6 0x04
    bool flag6 = false;      // not written
    bool significantWeather = false;  // group 6 0x10
    std::uint8_t byteValue = 0;
    char recordMarker = '0';  // "0" observation, other characters forecasts
    double decodeTime = 0.0;
    std::uint8_t leadTime = 0;
    std::uint8_t kindDigit = 3;
    std::uint8_t kindTens = 0;
    std::uint8_t reportByte = 0;
    std::int16_t windDirection = 255;  // tens of degrees
    std::int16_t windSpeed = 9999;     // in the unit of unitLetter
    std::array<std::int16_t, 5> furtherSpeeds{9999, 9999, 9999, 9999, 9999};  // group 8 words 3, 5, 7, 9, 11
    char unitLetter = 'D';
    std::array<std::int16_t, 2> furtherWindWords{9999, 9999};  // group 8 words 13, 15
    TCloud cloud;
    std::array<std::int16_t, 11> temperatures{};       // group 9 words 0..20
    std::array<std::int16_t, 7> keyedTemperatures{};   // keys 0, 5, 10, 20, 50, 100, 200
    std::array<double, 3> pressures{9999.0, 9999.0, 9999.0};  // hPa, group 10 words 0, 2, 4
    std::uint8_t pressureCode = 255;
    std::int16_t pressureWord = 9999;
    std::array<std::int16_t, 4> group12Words{};   // offsets 2, 5, 0, 8
    std::array<std::uint8_t, 4> group12Bytes{};   // offsets 4, 7, 10, 11
    std::array<std::int16_t, 2> group13Words{};   // offsets 0, 2
    std::array<std::int8_t, 2> group13Bytes{};    // offsets 4, 5
    // offsets 1 and 0 (bytes), then words at 2, 6, 12, 18, 4, 10, 16, 8, 14, 20
    std::array<std::int16_t, 12> group14Values{};
    // wave height, wave period, swell 1 direction, height, period,
    // swell 2 direction, height, period, two further values
    std::array<std::int16_t, 10> marineValues{};
    // ship's course code, speed code, two report characters of mobile stations
    std::array<char, 4> codes{'/', '/', '/', '/'};
    std::array<std::uint8_t, 17> specialBytes{};

    TObs();
};

// Every field to its missing value; decodeTime := the current UTC time.
void TObsClear(TObs& obs);

// A wind speed in the observation's unit to tenths of m/s; 9999 stays 9999.
int TObsConvertByUnit(const TObs& obs, int value);

// Day number (days since 30.12.1899, UTC) of the current time.
double DcbNowDays();

}  // namespace nv
