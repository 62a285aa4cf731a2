/*
 * Clears an observation to its missing values, stamping decodeTime with the current clock's day
 * number, and converts a wind speed from the record's unit letter to tenths of m/s; the TObs
 * constructor runs the same clearing, so a new record is already cleared.
 */
#include "archive/obs.h"

#include <QDateTime>

#include "foundation/numeric.h"
#include "platform/clock.h"

namespace nv {

TObs::TObs() { TObsClear(*this); }

double DcbNowDays() {
    // Day numbers count from 30.12.1899 00:00 UTC.
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    const qint64 ms = epoch.msecsTo(platform::CurrentClock().NowUtc());
    // The fraction of a day is kept: noon one day after the epoch gives 1.5.
    return static_cast<double>(ms) / 86400000.0;
}

void TObsClear(TObs& obs) {
    obs.dateTime = 0.0;
    InitStationRecord(obs.station);
    obs.ship = obs.buoy = obs.automatic = false;
    obs.flag4 = obs.flag5 = obs.flag6 = false;
    obs.significantWeather = false;
    obs.byteValue = 0;
    obs.recordMarker = '0';
    obs.decodeTime = DcbNowDays();
    obs.leadTime = 0;
    obs.kindDigit = 3;
    obs.kindTens = 0;
    obs.reportByte = 0;
    obs.windDirection = 255;
    obs.windSpeed = 9999;
    obs.furtherSpeeds.fill(9999);
    obs.unitLetter = 'D';
    obs.furtherWindWords.fill(9999);
    // A default-constructed TCloud is the cleared cloud part, so no field-by-field reset is
    // needed.
    obs.cloud = TCloud{};
    obs.temperatures.fill(9999);
    obs.keyedTemperatures.fill(9999);
    obs.pressures.fill(9999.0);
    obs.pressureCode = 255;
    obs.pressureWord = 9999;
    obs.group12Words.fill(9999);
    obs.group12Bytes.fill(255);
    obs.group13Words.fill(9999);
    obs.group13Bytes.fill(-1);
    obs.group14Values.fill(9999);
    obs.marineValues.fill(9999);
    obs.codes.fill('/');
    obs.specialBytes.fill(255);
}

int TObsConvertByUnit(const TObs& obs, int value) {
    // A missing value is returned as is, before any unit factor could scale it.
    if (value == kMissing) return kMissing;
    // For example, 'K' with 10 gives 10/0.1944 = 51.4, rounded to 51, and 'S' with 10 gives
    // 10·1.609/3.6·10 = 44.7, rounded to 45. 'D' and any letter not listed return the value
    // unchanged.
    switch (obs.unitLetter) {
        case 'C': return RoundHalfEven(value / 1.944);
        case 'H': return RoundHalfEven(value / 0.36);
        case 'K': return RoundHalfEven(value / 0.1944);
        case 'M': return value * 10;
        case 'S': return RoundHalfEven(value * 1.609 / 3.6 * 10.0);
        default: return value;
    }
}

}  // namespace nv
