#pragma once
// What the fifteen field groups of a DCB record hold: named accessors of the
// current record of a handle, a few derived values, and the record builder.
#include <cstdint>
#include <string>
#include <vector>

#include "archive/fdcbutil.h"
#include "archive/obs.h"
#include "platform/canvas.h"

namespace nv {

char DcbGetFieldByte4(const TOBSbuffer& h);
char DcbGetFieldByte5(const TOBSbuffer& h);
char DcbGetFieldChar4(const TOBSbuffer& h);
std::int16_t DcbStationValueA(const TOBSbuffer& h);
double DcbStationValueB(const TOBSbuffer& h);

bool DcbIsAutomatic(const TOBSbuffer& h);
bool DcbIsShip(const TOBSbuffer& h);
bool DcbIsBuoy(const TOBSbuffer& h);
bool DcbFlagBit4(const TOBSbuffer& h);
bool DcbFlagBit6(const TOBSbuffer& h);
// The BUOY list names the identifier as a platform ("PLAT").
bool DcbIsPlatform(const TOBSbuffer& h);
// "SHIP", "BUOY", "PLAT" or "AUTO" (the first that applies), else empty.
std::string DcbStationTypeText(const TOBSbuffer& h);

bool DcbIsKind3or9(const TOBSbuffer& h);
bool DcbIsMobileStation(const TOBSbuffer& h);
bool DcbIsKind4or5(const TOBSbuffer& h);
bool DcbIsKind6or7(const TOBSbuffer& h);

double DcbGetLatitude(const TOBSbuffer& h);
double DcbGetLongitude(const TOBSbuffer& h);
std::int16_t DcbGetGroup7Word4(const TOBSbuffer& h);

// The heights (gpm) the 850 and 700 hPa levels take, [low, high): a station too high to
// reduce its pressure to sea level reports one of them instead.
inline constexpr double k850HeightLow = 1100, k850HeightHigh = 2000;
inline constexpr double k700HeightLow = 2500, k700HeightHigh = 3500;

// Temperatures (tenths of degC) outside -100..+60 degC, a dew point above the temperature
// beyond rounding, a mean wind or gust above 300 kt, and a sea-level pressure word or an
// altimeter-setting word that holds neither a pressure within the bounds of IsValidQFF nor a
// level's height that fits the station, read as missing (9999), as a missing value does.
// What of the record lies outside those bounds ("T 100.0 degC, wind 205.8 m/s, QFF 850.0 hPa");
// empty when nothing.
std::string DcbOutOfBoundsText(const TOBSbuffer& h);

// Degrees; 9999 when missing.
std::int16_t DcbGetWindDirection(const TOBSbuffer& h);
std::int16_t DcbGetWindSpeed(const TOBSbuffer& h);
std::int16_t DcbGetWindGroup5(const TOBSbuffer& h);
std::int16_t DcbGetGroup8Word3(const TOBSbuffer& h);
std::int16_t DcbGetGroup8Word7(const TOBSbuffer& h);
std::int16_t DcbGetGroup8Word9(const TOBSbuffer& h);
std::int16_t DcbGetGroup8Word11(const TOBSbuffer& h);
std::int16_t DcbGetGroup8Word13(const TOBSbuffer& h);

std::int16_t DcbGetGroup9Word0(const TOBSbuffer& h);
std::int16_t DcbGetGroup9Word2(const TOBSbuffer& h);
std::int16_t DcbGetGroup9Word8(const TOBSbuffer& h);
std::int16_t DcbGetGroup9Word10(const TOBSbuffer& h);
std::int16_t DcbGetGroup9Word12(const TOBSbuffer& h);
std::int16_t DcbGetGroup9Word18(const TOBSbuffer& h);
std::int16_t DcbGetGroup9Word20(const TOBSbuffer& h);
std::int16_t DcbGetGroup9Word14Kind39(const TOBSbuffer& h);
std::int16_t DcbGetGroup9Word16Kind39(const TOBSbuffer& h);
std::int16_t DcbGetGroup9Word14Kind47(const TOBSbuffer& h);
std::int16_t DcbGetGroup9Word16Kind47(const TOBSbuffer& h);
// The keyed temperature of key 0, 5, 10, 20, 50, 100 or 200; 9999 for another key.
std::int16_t DcbGetGroup9Keyed(const TOBSbuffer& h, int key);

double DcbPressureFromWord(int word);
double DcbGetGroup10Scaled(const TOBSbuffer& h);
double DcbGetGroup10Value4(const TOBSbuffer& h);
double DcbGetGroup10Value(TOBSbuffer& h);
std::int16_t DcbGetGroup10Word6(const TOBSbuffer& h);
std::int16_t DcbGetGroup10Byte8(const TOBSbuffer& h);

std::int16_t DcbGetGroup12Word0(const TOBSbuffer& h);
std::int16_t DcbGetGroup12Word2(const TOBSbuffer& h);
std::int16_t DcbGetGroup12Byte4(const TOBSbuffer& h);
std::int16_t DcbGetGroup12Word5(const TOBSbuffer& h);
std::int16_t DcbGetGroup12Byte7(const TOBSbuffer& h);
std::int16_t DcbGetGroup12Word8(const TOBSbuffer& h);

std::int16_t DcbGetGroup13Word0(const TOBSbuffer& h);
std::int16_t DcbGetGroup13Word2(const TOBSbuffer& h);
std::int16_t DcbGetGroup13Byte5(const TOBSbuffer& h);

std::int16_t DcbGetGroup14Byte0(const TOBSbuffer& h);
std::int16_t DcbGetGroup14Byte1(const TOBSbuffer& h);
// The word of group 14 at an even offset 2..20.
std::int16_t DcbGetGroup14Word(const TOBSbuffer& h, int offset);
inline std::int16_t DcbGetGroup14Word2(const TOBSbuffer& h) { return DcbGetGroup14Word(h, 2); }
inline std::int16_t DcbGetGroup14Word4(const TOBSbuffer& h) { return DcbGetGroup14Word(h, 4); }
inline std::int16_t DcbGetGroup14Word6(const TOBSbuffer& h) { return DcbGetGroup14Word(h, 6); }
inline std::int16_t DcbGetGroup14Word8(const TOBSbuffer& h) { return DcbGetGroup14Word(h, 8); }
inline std::int16_t DcbGetGroup14Word10(const TOBSbuffer& h) { return DcbGetGroup14Word(h, 10); }
inline std::int16_t DcbGetGroup14Word12(const TOBSbuffer& h) { return DcbGetGroup14Word(h, 12); }
inline std::int16_t DcbGetGroup14Word14(const TOBSbuffer& h) { return DcbGetGroup14Word(h, 14); }
inline std::int16_t DcbGetGroup14Word16(const TOBSbuffer& h) { return DcbGetGroup14Word(h, 16); }
inline std::int16_t DcbGetGroup14Word18(const TOBSbuffer& h) { return DcbGetGroup14Word(h, 18); }
inline std::int16_t DcbGetGroup14Word20(const TOBSbuffer& h) { return DcbGetGroup14Word(h, 20); }

// Marine values of group 15; 9999 (characters "/") when the record is not marine.
std::int16_t DcbGetWaveHeight(const TOBSbuffer& h);
std::int16_t DcbGetWavePeriod(const TOBSbuffer& h);
std::int16_t DcbGetSwellDirection(const TOBSbuffer& h);
std::int16_t DcbGetSwellHeight(const TOBSbuffer& h);
std::int16_t DcbGetSwellPeriod(const TOBSbuffer& h);
std::int16_t DcbGetGroup15Scaled(const TOBSbuffer& h);
char DcbGetShipCourseCode(const TOBSbuffer& h);
char DcbGetShipSpeedCode(const TOBSbuffer& h);

// Byte n (0..16) of a special record; 255 for other records.
std::uint8_t DcbGetSpecialByte(const TOBSbuffer& h, int n);
inline std::uint8_t DcbGetSpecialByte0(const TOBSbuffer& h) { return DcbGetSpecialByte(h, 0); }
inline std::uint8_t DcbGetSpecialByte1(const TOBSbuffer& h) { return DcbGetSpecialByte(h, 1); }
inline std::uint8_t DcbGetSpecialByte2(const TOBSbuffer& h) { return DcbGetSpecialByte(h, 2); }
inline std::uint8_t DcbGetSpecialByte3(const TOBSbuffer& h) { return DcbGetSpecialByte(h, 3); }
inline std::uint8_t DcbGetSpecialByte4(const TOBSbuffer& h) { return DcbGetSpecialByte(h, 4); }
inline std::uint8_t DcbGetSpecialByte5(const TOBSbuffer& h) { return DcbGetSpecialByte(h, 5); }
inline std::uint8_t DcbGetSpecialByte6(const TOBSbuffer& h) { return DcbGetSpecialByte(h, 6); }
inline std::uint8_t DcbGetSpecialByte7(const TOBSbuffer& h) { return DcbGetSpecialByte(h, 7); }
inline std::uint8_t DcbGetSpecialByte8(const TOBSbuffer& h) { return DcbGetSpecialByte(h, 8); }
inline std::uint8_t DcbGetSpecialByte9(const TOBSbuffer& h) { return DcbGetSpecialByte(h, 9); }
inline std::uint8_t DcbGetSpecialByte10(const TOBSbuffer& h) { return DcbGetSpecialByte(h, 10); }
inline std::uint8_t DcbGetSpecialByte11(const TOBSbuffer& h) { return DcbGetSpecialByte(h, 11); }
inline std::uint8_t DcbGetSpecialByte12(const TOBSbuffer& h) { return DcbGetSpecialByte(h, 12); }
inline std::uint8_t DcbGetSpecialByte13(const TOBSbuffer& h) { return DcbGetSpecialByte(h, 13); }
inline std::uint8_t DcbGetSpecialByte14(const TOBSbuffer& h) { return DcbGetSpecialByte(h, 14); }
inline std::uint8_t DcbGetSpecialByte15(const TOBSbuffer& h) { return DcbGetSpecialByte(h, 15); }
inline std::uint8_t DcbGetSpecialByte16(const TOBSbuffer& h) { return DcbGetSpecialByte(h, 16); }

// Colour (window-system value) of a report of unknown precipitation by its wet-bulb
// temperature, while no icon set is loaded; -1 otherwise.
int DcbDerivedValue(const TOBSbuffer& h);
// Observation records always; forecast records in data mode 2 or when they
// lie more than 30 minutes ahead of now.
bool DcbRecordAccepted(const TOBSbuffer& h);
// Day fraction that moves a BUOY report to the nearest 3-hourly term while
// the handle's buoy time shift is on; 0 otherwise.
double DcbBuoyOffset(const TOBSbuffer& h);
// A gust (tenths of m/s) worth showing: from 25 kt or 10 kt above the mean
// wind when the "gust_thresholt_25kt=" setting is on.
bool DcbWindIsStrong(const TOBSbuffer& h, int speed);
// Depth in key units where the keyed temperatures change sign; 9999 when none.
std::int16_t DcbGroup9Convert(const TOBSbuffer& h);
// The lowest keyed temperature (9999 when none) and the palette slot 0..4 of its key.
std::int16_t DcbGroup9Convert2(const TOBSbuffer& h, int& colourSlot);
// Catalogue facts of the record's station, found by its identifier; mobile
// stations come from the SHIP and BUOY call-sign lists.
std::string DcbStationLocator(const TOBSbuffer& h);
int DcbStationListIndex(const TOBSbuffer& h);  // first flag letter; 255 for mobile stations
bool DcbStationListed(const TOBSbuffer& h);    // flag "B"
bool DcbStationSelected(const TOBSbuffer& h);  // flag "R"
// The station gives its altimeter setting in inches of mercury (hundredths), as North
// American reports do: a fixed station of the catalogue's countries US and CA.
bool DcbAltimeterInInches(const TOBSbuffer& h);
std::int32_t DcbStationListNum1(const TOBSbuffer& h);
std::int32_t DcbStationListNum2(const TOBSbuffer& h);
std::string DcbGetStationListEntry(const TOBSbuffer& h);
std::string DcbStationListText(const TOBSbuffer& h);
std::string DcbStationIdText(const TOBSbuffer& h);
std::string DcbGetStationName(const TOBSbuffer& h);
// The same of a record kept: a window names its station again after a language switch.
std::string DcbGetStationName(const DcbRecord& record);
std::string DcbStationNameOnly(const TOBSbuffer& h);
std::string DcbElevationText(const TOBSbuffer& h);
// The period of group 12 (byte 4) as hours + "h"; "/" when missing.
std::string DcbGroup12Text(const TOBSbuffer& h);
// Language text 1704, the keyed temperature in degrees with one decimal and "°C".
std::string DcbTemperatureText(const TOBSbuffer& h, int key);

// Rows of the profile picture, top to bottom: air temperature, 5 cm above the
// ground, then the keyed depths 0 to 200 cm (table units; 240 is the top edge).
inline constexpr int kProfileRows[9] = {240, 20, 0, -20, -30, -45, -80, -135, -240};
// Draws the record's temperature profile into the square (left, top, size):
// frame, ground and 0 degC lines, a dot per present value, "+2m"/"-2m" labels.
// Temperatures run from -20 degC at the left edge to +20 degC at the right.
void DcbValueWithUnitText(const TOBSbuffer& h, Canvas& canvas, int left, int top, int size);

// Whole degrees with "N"/"S" and "E"/"W".
std::string DcbPositionText(const TOBSbuffer& h);

// Builds the record of an observation into the handle's buffer (kind 1);
// false when the observation is empty (date-time below 1.0, a date past
// 2079 or a negative station number).
bool DcbBuildRecord(TOBSbuffer& h, const TObs& obs);
// Builds and appends the record to a file open for writing; true when written.
// A negative station number writes no record: the station's catalogue line goes
// to MissingStationLines and its number to MissingStationIds, and the result is true.
bool DcbEncodeObs(TOBSbuffer& h, const TObs& obs);
std::vector<std::string>& MissingStationLines();
std::vector<std::string>& MissingStationIds();
// Writes group 11 of a TCloud at the append cursor.
void DcbEncodeCloudGroup(TOBSbuffer& h, const TObs& obs);

// The "ISO" file: one record per station with the date-time of today (UTC),
// replacing the file in one step. Returns the number of records written; -1
// when the file could not be written whole (the old one stays, error says why).
int DcbWriteIsoFile(const std::string& fileName, const std::vector<TStationRecord>& stations,
                    std::string* error = nullptr);

}  // namespace nv
