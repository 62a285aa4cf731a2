/*
 * Decodes and builds the binary observation records held in a TOBSbuffer. Reading goes through the
 * buffer's group map: Pos finds where a numbered group starts, and W and B read a word or byte at
 * an offset inside it, so each group accessor is a fixed offset in a fixed group. DcbDecodeHeader
 * and DcbDecodeCloud fill the buffer's decoded fields (date, kind digits, identifier, special and
 * marine flags, cloud block), which many accessors consult, so they must run on a record before
 * those accessors. Surface values pass through bounds that turn implausible words into kMissing,
 * and DcbOutOfBoundsText lists what was dropped. The builder appends a TObs group by group at the
 * offsets the decoders read back, then decodes the header of the finished record.
 */
#include "archive/dcbcontents.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "archive/cloudtexts.h"
#include "archive/icons.h"
#include "archive/mwetter.h"
#include "archive/stations.h"
#include "foundation/dcolor.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/meteor.h"
#include "foundation/shellsettings.h"
#include "foundation/numeric.h"
#include "platform/paths.h"

namespace nv {

namespace {

// Map entries of the groups (the group map indirection serves both kinds).
enum MapEntry {
    // Each value is a one-based index into groupMap (Pos subtracts one), and the sequence jumps
    // from 5 to 8, so from kG6 on a constant's number is not its map index.
    kG1 = 1, kG2 = 2, kG3 = 3, kG4 = 4, kG5 = 5, kG6 = 8, kG7 = 9, kG8 = 10, kG9 = 11,
    kG10 = 12, kG11 = 13, kG12 = 14, kG13 = 15, kG14 = 16, kG15 = 17, kKeyed = 20
};

// The keys of the keyed group-9 words in storage order; DcbGetGroup9Keyed turns a key into its
// index here, so a key not in this list reads as missing.
constexpr int kKeys[7] = {0, 5, 10, 20, 50, 100, 200};

// DcbFieldPos returns the start of the mapped field; a negative result means the record has no
// such group.
inline int Pos(const TOBSbuffer& h, int entry) { return DcbFieldPos(h, h.groupMap[static_cast<std::size_t>(entry - 1)]); }
// An absent group stays -1 instead of having the offset added, so a read never lands inside
// another group.
inline int At(const TOBSbuffer& h, int entry, int offset) {
    const int p = Pos(h, entry);
    return p < 0 ? -1 : p + offset;
}
// W and B are the word and byte readers every group accessor below is built on.
inline std::int16_t W(const TOBSbuffer& h, int entry, int offset) { return DcbGetWord(h, At(h, entry, offset)); }
inline std::uint8_t B(const TOBSbuffer& h, int entry, int offset) { return DcbGetByte(h, At(h, entry, offset)); }
// The ones digit of the kind byte as DcbDecodeHeader stored it.
inline int KindDigit(const TOBSbuffer& h) { return h.stationKind; }

// Physical bounds of the surface values: temperatures as the sounding reader
// takes them (-100 to +60 degC, in tenths), a mean wind and a gust up to 300 kt
// (in tenths of m/s), a sea-level pressure as a map takes a QFF (tenths of hPa).
// A value outside is no observation: it reads as missing.
constexpr int kMinTempTenths = -1000, kMaxTempTenths = 600;
// 1543 tenths of m/s is 154.3 m/s, which at 1.944 kt per m/s is about 300 kt.
constexpr int kMaxWindTenths = 1543;

// kMissing passes through so a missing word is not judged by the bounds; 612 (61.2 degC) becomes
// kMissing while -1000 is kept.
std::int16_t BoundedTemp(int tenths) {
    return tenths == kMissing || (tenths >= kMinTempTenths && tenths <= kMaxTempTenths) ? static_cast<std::int16_t>(tenths)
                                                                                        : kMissing;
}

// Negative speeds fail the bounds as well; 1543 is kept and 1544 reads as missing.
std::int16_t BoundedWind(int tenths) {
    return tenths == kMissing || (tenths >= 0 && tenths <= kMaxWindTenths) ? static_cast<std::int16_t>(tenths) : kMissing;
}

// A word that is no pressure may hold the height of the 850 or 700 hPa level (gpm) where
// the station is 100 m high or more. Where the record holds a pressure beside it (the other
// of QFF and QNH), that pressure puts the level within 250 m of the same height through the
// standard atmosphere (a column 30 K off the standard over 1500 m moves it 150 m). Whatever
// fails is neither a pressure nor a height of this station.
bool FitsAsLevelHeight(const TOBSbuffer& h, int tenths, int otherWord) {
    // The word is taken as tenths, so 15000 is read as 1500 gpm before the two height bands are
    // tried.
    const double gpm = tenths / 10.0;
    double level = 0;
    if (gpm >= k850HeightLow && gpm < k850HeightHigh)
        level = 850;
    else if (gpm >= k700HeightLow && gpm < k700HeightHigh)
        level = 700;
    else
        return false;
    // A station known to stand below 100 m cannot report a level height; an unknown elevation
    // (kMissing) does not rule it out.
    const int elevation = W(h, kG7, 4);
    if (elevation != kMissing && elevation < 100) return false;
    // When the other word fails IsValidQFF as a pressure, the height is accepted on its band
    // alone.
    const double other = DcbPressureFromWord(otherWord);
    if (!IsValidQFF(Hpa(other))) return true;  // nothing to hold it against
    // StandardHeight gives the level's standard-atmosphere height for the other pressure; the
    // candidate is kept only within 250 m of it.
    return std::fabs(StandardHeight(Hpa(level), Hpa(other)) - gpm) <= 250;
}

// The sea-level pressure word holds a QFF and the altimeter-setting word a QNH, or either a
// level's height that fits the station. Anything else is no observation: it reads as
// missing, and the station keeps the other of the two. 255 is the old files' mark of 999.9 hPa.
std::int16_t BoundedPressureWord(const TOBSbuffer& h, int tenths, int otherWord) {
    // Missing, the old mark 255 and any value IsValidQFF accepts are kept as written; only the
    // rest are tried as a level height.
    if (tenths == kMissing || tenths == 255 || IsValidQFF(Hpa(tenths / 10.0))) return static_cast<std::int16_t>(tenths);
    return FitsAsLevelHeight(h, tenths, otherWord) ? static_cast<std::int16_t>(tenths) : kMissing;
}
// Each word is checked against the other: the sea-level word at offset 2 against offset 4, the
// altimeter word at offset 4 against offset 2.
std::int16_t BoundedSeaLevelWord(const TOBSbuffer& h, int tenths) { return BoundedPressureWord(h, tenths, W(h, kG10, 4)); }
std::int16_t BoundedAltimeterWord(const TOBSbuffer& h, int tenths) { return BoundedPressureWord(h, tenths, W(h, kG10, 2)); }

// Word 13 is preferred when present and word 1 is missing or within 5 tenths of it: w1 100 and w13
// 104 give 104, w1 100 and w13 110 give 100.
int RawWindSpeed(const TOBSbuffer& h) {
    const int w1 = W(h, kG8, 1);
    const int w13 = W(h, kG8, 13);
    if (w13 != kMissing && (w1 == kMissing || std::abs(w1 - w13) < 6)) return w13;
    return w1;
}

// Word 4 stands in only where word 0 is missing.
int RawTemperature(const TOBSbuffer& h) {
    const int w = W(h, kG9, 0);
    return w == kMissing ? W(h, kG9, 4) : w;
}

// The dew point in tenths; a word from 10000 holds the relative humidity instead.
int RawDewpoint(const TOBSbuffer& h) {
    // Word 6 stands in only where word 2 is missing.
    int v = W(h, kG9, 2);
    if (v == kMissing) v = W(h, kG9, 6);
    // Ordinary dew points and kMissing return as they are; only words from 10000 take the humidity
    // path.
    if (v == kMissing || v < 10000) return v;
    // 10000 + relative humidity in hundredths of a per cent
    const int t = BoundedTemp(RawTemperature(h));
    if (t == kMissing) return kMissing;
    // 18500 gives rh 0.85; exactly 10000 gives 0 and reads as missing on the next line.
    const double rh = (v - 10000) / 10000.0;
    if (!(rh > 0.0)) return kMissing;
    const double td = DewPointFromRH(Celsius(t / 10.0), rh);
    // Rounded half-even to tenths; a non-finite result or the formula's missing mark reads as
    // kMissing.
    return std::isfinite(td) && td != kMissingFormula ? RoundHalfEven(td * 10.0) : kMissing;
}

// Air holds no more vapour than saturation: a dew point above the temperature within
// rounding (kDewPointTolerance) is the temperature, one further above is no observation.
int BoundedDewpoint(const TOBSbuffer& h) {
    // Both sides are bounded first; if either is missing, the bounded dew point is returned
    // without comparison.
    const int td = BoundedTemp(RawDewpoint(h));
    const int t = BoundedTemp(RawTemperature(h));
    if (td == kMissing || t == kMissing || td <= t) return td;
    // The tolerance is rounded to whole tenths before the difference is compared with it.
    return td - t <= RoundHalfEven(kDewPointTolerance * 10) ? t : kMissing;
}

// Minutes past midnight of a day count. A fraction that rounds up to 1440 wraps to 0: 0.99996 day
// is 1439.94 minutes, which rounds to 1440 and becomes 0.
int MinutesOfDay(double dateTime) {
    const int days = FloorToInt(dateTime, 0);
    int m = RoundHalfEven((dateTime - days) * 1440.0, 0);
    if (m >= 1440) m -= 1440;
    return m;
}

}  // namespace

// --- decode of the cloud part -------------------------------------------------

void DcbDecodeHeader(TOBSbuffer& h) {
    // The header must be decoded before anything that reads stationKind, special, marine or
    // identifier.
    h.dateTime = DcbGetDateTime(h, Pos(h, kG1));
    const int kind = B(h, kG2, 0);
    // A kind byte of 47 splits into stationKind 7 and kindTens 4; DcbBuildRecord writes it back as
    // kindDigit + 10 * kindTens.
    h.stationKind = kind % 10;
    h.kindTens = kind / 10;
    // Special only for kind 9 with 'M' in field 4; it gates DcbGetSpecialByte and exempts the
    // station from the low-elevation marine rule.
    h.special = h.stationKind == 9 && DcbGetChar(h, Pos(h, kG4)) == 'M';
    const int flags = B(h, kG6, 0);
    // Marine when the elevation word is under 10 on a non-special record, or when bit 2 or 3 of
    // the flag byte is set; marine switches group 15 between the wave layout and the cloud-extra
    // layout.
    h.marine = (W(h, kG7, 4) < 10 && !h.special) || IsBitSet(flags, 2, 8) || IsBitSet(flags, 3, 8);
    // Seven characters with trailing blanks and NULs stripped, so catalogue lookups get the bare
    // identifier.
    std::string id = DcbGetText(h, Pos(h, kG3), 7);
    while (!id.empty() && (id.back() == ' ' || id.back() == '\0')) id.pop_back();
    h.identifier = std::move(id);
}

void DcbDecodeCloud(TOBSbuffer& h) {
    TCloud c;
    // The cloud block is read at the offsets DcbEncodeCloudGroup appends: weather word, three
    // words, one word, two state bytes, eight code characters, visibility, code, covers, base,
    // three types, then four 4-byte layers.
    const int g = Pos(h, kG11);
    c.weatherWord = DcbGetWord(h, g);
    for (int k = 0; k < 3; ++k) c.words[static_cast<std::size_t>(k)] = DcbGetWord(h, g + 2 + 2 * k);
    c.word = DcbGetWord(h, g + 8);
    c.stateBytes = {DcbGetByte(h, g + 10), DcbGetByte(h, g + 11)};
    // Kinds 4 to 7 are the METAR kinds here, the same range DcbEncodeCloudGroup recomputes.
    c.metarKind = h.stationKind >= 4 && h.stationKind <= 7;
    std::string code = DcbGetText(h, g + 12, 8);
    while (!code.empty() && code.back() == ' ') code.pop_back();
    // For METAR kinds the eight characters go to WwMetarTableAdd, which yields the weather text;
    // otherwise the characters are kept as the code text and MetarWeatherText derives the text
    // from the record.
    if (c.metarKind) {
        c.weatherText = WwMetarTableAdd(code);
    } else {
        c.weatherCodeText = std::move(code);
        c.weatherText = MetarWeatherText(c);
    }
    // 9999 and above is the upper mark 9999.0; -1 to -9 are hundredths, so -5 gives 0.05; other
    // words are tenths, so 125 gives 12.5.
    const int vis = DcbGetWord(h, g + 20);
    if (vis >= 9999)
        c.visibility = 9999.0;
    else if (vis >= -9 && vis <= -1)
        c.visibility = -vis / 100.0;
    else
        c.visibility = vis / 10.0;
    c.code = DcbGetByte(h, g + 22);
    c.totalCover = DcbGetByte(h, g + 23);
    c.lowCover = DcbGetByte(h, g + 24);
    const int base = DcbGetByte(h, g + 25);
    // 255 is the missing base 9999; up to 200 the byte is the value, above it steps of ten: 210
    // reads as 300, and BaseByte maps 300 back to 210.
    c.baseValue = static_cast<std::int16_t>(base == 255 ? 9999 : base <= 200 ? base : 200 + (base - 200) * 10);
    for (int k = 0; k < 3; ++k) c.cloudTypes[static_cast<std::size_t>(k)] = DcbGetByte(h, g + 26 + k);
    c.layerCount = 0;
    for (int k = 0; k < 4; ++k) {
        TCloudLayer& l = c.layers[static_cast<std::size_t>(k)];
        l.amount = DcbGetByte(h, g + 29 + 4 * k);
        l.type = DcbGetByte(h, g + 30 + 4 * k);
        l.height = DcbGetWord(h, g + 31 + 4 * k);
        // A layer counts unless all three parts hold their blank marks (255, 255, 9999).
        if (!(l.amount == 255 && l.type == 255 && l.height == 9999)) ++c.layerCount;
    }
    // files written before gave a report without any sky group no low cloud
    if (c.metarKind && c.layerCount == 0 && c.totalCover == 255) c.lowCover = 255;
    if (c.metarKind && c.layerCount > 0) {
        // files written before took a METAR's layers as independent: its cover follows
        // the layers as they are read
        const int total = CloudCode(c, 9999);
        // The code is recomputed only while it still equals the code implied by the stored total
        // cover, so a code chosen some other way survives.
        if (c.code == CloudTypeCode(c, c.totalCover)) c.code = static_cast<std::int16_t>(CloudTypeCode(c, total));
        c.totalCover = static_cast<std::int16_t>(total);
        c.lowCover = static_cast<std::int16_t>(CloudCode(c, 51));
    }
    c.byteAfterLayers = 0;
    // Marine records carry wave data in group 15, so the cloud-extra fields get their missing
    // marks instead.
    if (h.marine) {
        c.group15Code = 255;
        c.group15Units = -1;
        c.group15Tens = 9999;
    } else {
        const int p = Pos(h, kG15);
        c.group15Text = DcbGetText(h, p, 4);
        for (int k = 0; k < 4; ++k) {
            TCloudGroup15Entry& e = c.group15[static_cast<std::size_t>(k)];
            e.a = DcbGetByte(h, p + 4 + 3 * k);
            // The middle byte packs two digits: 37 gives tens 3 and units 7, 5 gives units 5 with
            // tens 255, and 255 leaves both missing.
            const int b = DcbGetByte(h, p + 5 + 3 * k);
            e.c = DcbGetByte(h, p + 6 + 3 * k);
            if (b == 255) {
                e.tens = e.units = 255;
            } else if (b < 10) {
                e.tens = 255;
                e.units = static_cast<std::uint8_t>(b);
            } else {
                e.tens = static_cast<std::uint8_t>(b / 10);
                e.units = static_cast<std::uint8_t>(b % 10);
            }
        }
        c.group15Code = DcbGetByte(h, p + 16);
        // A word of 123 gives units 3 and tens 120; EncodeGroup15 adds them back to 123.
        const int w = DcbGetWord(h, p + 17);
        if (w == kMissing) {
            c.group15Units = -1;
            c.group15Tens = 9999;
        } else {
            c.group15Units = static_cast<std::int8_t>(std::abs(w) % 10);
            c.group15Tens = w / 10 * 10;
        }
    }
    // The whole decoded cloud replaces the buffer's previous one.
    h.cloud = std::move(c);
}

// --- named accessors ----------------------------------------------------------

char DcbGetFieldByte4(const TOBSbuffer& h) { return DcbGetChar(h, Pos(h, kG4)); }
char DcbGetFieldByte5(const TOBSbuffer& h) { return DcbGetChar(h, Pos(h, kG5)); }
// Mobile stations always report '0' here, whatever byte field 4 holds, which makes
// DcbRecordAccepted accept them.
char DcbGetFieldChar4(const TOBSbuffer& h) { return DcbIsMobileStation(h) ? '0' : DcbGetFieldByte4(h); }
// Mobile stations get 0 and DcbStationValueB -1.0 instead of reading field 5.
std::int16_t DcbStationValueA(const TOBSbuffer& h) { return DcbIsMobileStation(h) ? 0 : B(h, kG5, 0); }
double DcbStationValueB(const TOBSbuffer& h) {
    if (DcbIsMobileStation(h)) return -1.0;
    // The field-5 byte is taken as hours before the record's time: a byte of 6 gives dateTime -
    // 0.25.
    return h.dateTime - B(h, kG5, 0) / 24.0;
}

bool DcbIsAutomatic(const TOBSbuffer& h) { return DcbGetBit(h, Pos(h, kG6), 1); }
bool DcbIsShip(const TOBSbuffer& h) { return DcbGetBit(h, Pos(h, kG6), 2); }
bool DcbIsBuoy(const TOBSbuffer& h) { return DcbGetBit(h, Pos(h, kG6), 3); }
bool DcbFlagBit4(const TOBSbuffer& h) { return DcbGetBit(h, Pos(h, kG6), 4); }
bool DcbFlagBit6(const TOBSbuffer& h) { return DcbGetBit(h, Pos(h, kG6), 6); }
// A platform is a call sign the BUOY list types as "PLAT", independent of the flag bits.
bool DcbIsPlatform(const TOBSbuffer& h) {
    return ShipEntryTypeByCallSign(ShipList("BUOY"), h.identifier) == "PLAT";
}

// Checked in this order, so a record with several flags set gets the first match; none gives an
// empty text.
std::string DcbStationTypeText(const TOBSbuffer& h) {
    if (DcbIsShip(h)) return "SHIP";
    if (DcbIsBuoy(h)) return "BUOY";
    if (DcbIsPlatform(h)) return "PLAT";
    if (DcbIsAutomatic(h)) return "AUTO";
    return {};
}

bool DcbIsKind3or9(const TOBSbuffer& h) { return KindDigit(h) == 3 || KindDigit(h) == 9; }
// Kind digit 2 is the mobile kind; catalogue lookups below skip it and the builder writes its name
// instead of an identifier.
bool DcbIsMobileStation(const TOBSbuffer& h) { return KindDigit(h) == 2; }
bool DcbIsKind4or5(const TOBSbuffer& h) { return KindDigit(h) == 4 || KindDigit(h) == 5; }
bool DcbIsKind6or7(const TOBSbuffer& h) { return KindDigit(h) == 6 || KindDigit(h) == 7; }

// Both position words are hundredths of a degree: 4738 reads as 47.38.
double DcbGetLatitude(const TOBSbuffer& h) { return W(h, kG7, 0) / 100.0; }
double DcbGetLongitude(const TOBSbuffer& h) { return W(h, kG7, 2) / 100.0; }
std::int16_t DcbGetGroup7Word4(const TOBSbuffer& h) { return W(h, kG7, 4); }

// The byte holds tens of degrees; for non-marine records the units digit comes from byte 11 of
// group 15 when it is 9 or less, so 27 with units 4 gives 274.
std::int16_t DcbGetWindDirection(const TOBSbuffer& h) {
    const int b = B(h, kG8, 0);
    if (b == 255) return kMissing;
    int units = 0;
    if (!h.marine) {
        const int u = B(h, kG15, 11);
        if (u <= 9) units = u;
    }
    return static_cast<std::int16_t>(b * 10 + units);
}

std::int16_t DcbGetWindSpeed(const TOBSbuffer& h) {
    return BoundedWind(RawWindSpeed(h));
}

// A missing word 5 at an hour not divisible by three falls back to word 3: at 10:00, 10 % 3 is 1,
// so word 3 is returned.
std::int16_t DcbGetWindGroup5(const TOBSbuffer& h) {
    const int w5 = W(h, kG8, 5);
    if (w5 == kMissing && (MinutesOfDay(h.dateTime) / 60) % 3 != 0) return DcbGetGroup8Word3(h);
    return BoundedWind(w5);
}

std::int16_t DcbGetGroup8Word3(const TOBSbuffer& h) { return BoundedWind(W(h, kG8, 3)); }
std::int16_t DcbGetGroup8Word7(const TOBSbuffer& h) { return BoundedWind(W(h, kG8, 7)); }
std::int16_t DcbGetGroup8Word9(const TOBSbuffer& h) { return BoundedWind(W(h, kG8, 9)); }
std::int16_t DcbGetGroup8Word11(const TOBSbuffer& h) { return BoundedWind(W(h, kG8, 11)); }
// Word 13 is returned unbounded, unlike the other group-8 words.
std::int16_t DcbGetGroup8Word13(const TOBSbuffer& h) { return W(h, kG8, 13); }

std::int16_t DcbGetGroup9Word0(const TOBSbuffer& h) { return BoundedTemp(RawTemperature(h)); }

// BoundedDewpoint also applies the saturation rule against the temperature.
std::int16_t DcbGetGroup9Word2(const TOBSbuffer& h) { return static_cast<std::int16_t>(BoundedDewpoint(h)); }

// Words 8, 18 and 20 are raw, with no bounds applied.
std::int16_t DcbGetGroup9Word8(const TOBSbuffer& h) { return W(h, kG9, 8); }
std::int16_t DcbGetGroup9Word10(const TOBSbuffer& h) { return BoundedTemp(W(h, kG9, 10)); }
std::int16_t DcbGetGroup9Word12(const TOBSbuffer& h) { return BoundedTemp(W(h, kG9, 12)); }
std::int16_t DcbGetGroup9Word18(const TOBSbuffer& h) { return W(h, kG9, 18); }
std::int16_t DcbGetGroup9Word20(const TOBSbuffer& h) { return W(h, kG9, 20); }
// Only kinds 3 and 9 carry this pair; the Kind47 variants read the same words for kinds 4 to 7.
std::int16_t DcbGetGroup9Word14Kind39(const TOBSbuffer& h) {
    return DcbIsKind3or9(h) ? BoundedTemp(W(h, kG9, 14)) : kMissing;
}
std::int16_t DcbGetGroup9Word16Kind39(const TOBSbuffer& h) {
    return DcbIsKind3or9(h) ? BoundedTemp(W(h, kG9, 16)) : kMissing;
}
std::int16_t DcbGetGroup9Word14Kind47(const TOBSbuffer& h) {
    return KindDigit(h) >= 4 && KindDigit(h) <= 7 ? BoundedTemp(W(h, kG9, 14)) : kMissing;
}
std::int16_t DcbGetGroup9Word16Kind47(const TOBSbuffer& h) {
    return KindDigit(h) >= 4 && KindDigit(h) <= 7 ? BoundedTemp(W(h, kG9, 16)) : kMissing;
}

// Builds a comma-separated list of raw values that the bounds dropped, such as "T 65.0 degC, wind
// 160.0 m/s"; a record with nothing dropped gives an empty text.
std::string DcbOutOfBoundsText(const TOBSbuffer& h) {
    std::string text;
    auto add = [&](const char* name, int raw, int kept, double scale, const char* unit) {
        // A value kept unchanged by its bounds is not listed.
        if (raw == kMissing || raw == -kMissing || raw == kept) return;  // -9999 marks a missing value too
        if (!text.empty()) text += ", ";
        text += std::string(name) + " " + FormatFixed(raw * scale, 1) + unit;
    };
    // Each raw value read once: this runs for every record a table loads.
    const auto bounded = [&](const char* name, int raw) { add(name, raw, BoundedTemp(raw), 0.1, " degC"); };
    const int rawT = RawTemperature(h), rawTd = RawDewpoint(h);
    bounded("T", rawT);
    bounded("Td", rawTd);
    // A dew point dropped only for lying above the temperature gets its own entry naming both
    // values.
    if (BoundedTemp(rawT) != kMissing && BoundedTemp(rawTd) != kMissing && BoundedDewpoint(h) == kMissing) {
        if (!text.empty()) text += ", ";
        text += "Td " + FormatFixed(rawTd * 0.1, 1) + " degC above T " + FormatFixed(rawT * 0.1, 1) + " degC";
    }
    bounded("Tx", W(h, kG9, 10));
    bounded("Tn", W(h, kG9, 12));
    // The period extremes are listed only for the kinds whose accessors return them.
    const bool periodic = DcbIsKind3or9(h) || (KindDigit(h) >= 4 && KindDigit(h) <= 7);
    if (periodic) {
        bounded("Tx period", W(h, kG9, 14));
        bounded("Tn period", W(h, kG9, 16));
    }
    const int wind = RawWindSpeed(h);
    add("wind", wind, BoundedWind(wind), 0.1, " m/s");
    // The same offsets DcbGetGroup8Word3 to Word11 and DcbGetWindGroup5 bound.
    for (int offset : {3, 5, 7, 9, 11}) {
        const int gust = W(h, kG8, offset);
        add("gust", gust, BoundedWind(gust), 0.1, " m/s");
    }
    // Each pressure is judged with the other word as its partner, as the accessors do.
    const int qff = W(h, kG10, 2), qnh = W(h, kG10, 4);
    add("QFF", qff, BoundedSeaLevelWord(h, qff), 0.1, " hPa");
    add("QNH", qnh, BoundedAltimeterWord(h, qnh), 0.1, " hPa");
    return text;
}

std::int16_t DcbGetGroup9Keyed(const TOBSbuffer& h, int key) {
    for (int i = 0; i < 7; ++i)
        if (kKeys[i] == key) return W(h, kG9, h.groupMap[kKeyed - 1] + 2 * i);
    return kMissing;
}

// kMissing becomes 9999.0 and the old mark 255 becomes 999.9; other words are tenths, so 10132
// gives 1013.2.
double DcbPressureFromWord(int word) {
    if (word == kMissing) return 9999.0;
    if (word == 255) return 999.9;
    return word / 10.0;
}

double DcbGetGroup10Scaled(const TOBSbuffer& h) { return DcbPressureFromWord(W(h, kG10, 0)); }
double DcbGetGroup10Value4(const TOBSbuffer& h) { return DcbPressureFromWord(BoundedAltimeterWord(h, W(h, kG10, 4))); }
double DcbGetGroup10Value(TOBSbuffer& h) {
    // a value dropped as no observation is missing: the altimeter setting stands in, as
    // for a report without a sea-level pressure
    const double p = DcbPressureFromWord(BoundedSeaLevelWord(h, W(h, kG10, 2)));
    // Only a missing or dropped word gives 9999.0, so the flag on the buffer records that the
    // altimeter setting was used; the buffer is non-const for this reason.
    h.pressureAlternative = p > 9998;
    return h.pressureAlternative ? DcbGetGroup10Value4(h) : p;
}
std::int16_t DcbGetGroup10Word6(const TOBSbuffer& h) { return W(h, kG10, 6); }
std::int16_t DcbGetGroup10Byte8(const TOBSbuffer& h) { return B(h, kG10, 8); }

std::int16_t DcbGetGroup12Word0(const TOBSbuffer& h) { return W(h, kG12, 0); }
std::int16_t DcbGetGroup12Word2(const TOBSbuffer& h) { return W(h, kG12, 2); }
std::int16_t DcbGetGroup12Byte4(const TOBSbuffer& h) { return B(h, kG12, 4); }
std::int16_t DcbGetGroup12Word5(const TOBSbuffer& h) { return W(h, kG12, 5); }
std::int16_t DcbGetGroup12Byte7(const TOBSbuffer& h) { return B(h, kG12, 7); }
std::int16_t DcbGetGroup12Word8(const TOBSbuffer& h) { return W(h, kG12, 8); }

std::int16_t DcbGetGroup13Word0(const TOBSbuffer& h) { return W(h, kG13, 0); }
std::int16_t DcbGetGroup13Word2(const TOBSbuffer& h) { return W(h, kG13, 2); }
std::int16_t DcbGetGroup13Byte5(const TOBSbuffer& h) { return B(h, kG13, 5); }

std::int16_t DcbGetGroup14Byte0(const TOBSbuffer& h) { return DcbGetScaledByte(h, At(h, kG14, 0), 1); }
std::int16_t DcbGetGroup14Byte1(const TOBSbuffer& h) { return DcbGetScaledByte(h, At(h, kG14, 1), 1); }
std::int16_t DcbGetGroup14Word(const TOBSbuffer& h, int offset) {
    // Only even offsets from 2 to 20 address group-14 words; any other offset reads as missing.
    if (offset < 2 || offset > 20 || offset % 2 != 0) return kMissing;
    return W(h, kG14, offset);
}

namespace {
std::int16_t MarineScaled(const TOBSbuffer& h, int offset, int factor) {
    // Non-marine records keep other data in group 15, so these wave readers give kMissing there.
    if (!h.marine) return kMissing;
    return DcbGetScaledByte(h, At(h, kG15, offset), factor);
}
}  // namespace

std::int16_t DcbGetWaveHeight(const TOBSbuffer& h) { return MarineScaled(h, 0, 5); }
std::int16_t DcbGetWavePeriod(const TOBSbuffer& h) { return MarineScaled(h, 1, 1); }
std::int16_t DcbGetSwellDirection(const TOBSbuffer& h) { return MarineScaled(h, 2, 10); }
std::int16_t DcbGetSwellHeight(const TOBSbuffer& h) { return MarineScaled(h, 3, 5); }
std::int16_t DcbGetSwellPeriod(const TOBSbuffer& h) { return MarineScaled(h, 4, 1); }
std::int16_t DcbGetGroup15Scaled(const TOBSbuffer& h) { return MarineScaled(h, 10, 1); }
// Non-marine records read '/'.
char DcbGetShipCourseCode(const TOBSbuffer& h) { return h.marine ? DcbGetChar(h, At(h, kG15, 8)) : '/'; }
char DcbGetShipSpeedCode(const TOBSbuffer& h) { return h.marine ? DcbGetChar(h, At(h, kG15, 9)) : '/'; }

std::uint8_t DcbGetSpecialByte(const TOBSbuffer& h, int n) {
    // Only special records expose their group-15 bytes, and only offsets 0 to 16; anything else
    // gives 255.
    if (!h.special || n < 0 || n > 16) return 255;
    return B(h, kG15, n);
}

// --- derived values -------------------------------------------------------------

int DcbDerivedValue(const TOBSbuffer& h) {
    // only the captions of a map without an icon set tell rain from snow this way
    if (IconTable().loaded) return -1;
    // Only weather word 121 and 140 to 142 take this path; any other word gives -1.
    const int ww = h.cloud.weatherWord;
    if (ww != 121 && !(ww >= 140 && ww <= 142)) return -1;
    const int t = DcbGetGroup9Word0(h), td = DcbGetGroup9Word2(h);
    if (t == kMissing || td == kMissing) return -1;
    // Group-10 word 0 is used when it is a real pressure; otherwise the altimeter setting is
    // reduced to station level with the elevation word, and either one missing gives -1.
    double p = DcbGetGroup10Scaled(h);
    if (!(p > 0 && p < kMissing)) {
        const double main = DcbGetGroup10Value4(h);
        const int m = DcbGetGroup7Word4(h);
        if (!(main > 0 && main < kMissing) || m == kMissing) return -1;
        p = QnhToQfe(m, Hpa(main));
    }
    const double wet = WetBulbTemp(Celsius(t / 10.0), Celsius(td / 10.0), Hpa(p));
    if (!std::isfinite(wet)) return -1;
    // The wet-bulb temperature picks palette entry 2 at 1.3 degC or below and 13 above, returned
    // as a BGR integer.
    return static_cast<int>(PaletteColor(wet <= 1.3 ? 2 : 13, Rgb{}).ToBgr());
}

bool DcbRecordAccepted(const TOBSbuffer& h) {
    if (DcbGetFieldChar4(h) == '0') return true;
    // A record with field 4 not '0' is accepted only in the synop-forecast data mode or when its
    // time lies more than 30 minutes after now.
    return Settings().datamode == DataMode::SynopForecast || h.dateTime > DcbNowDays() + 30.0 / 1440.0;
}

double DcbBuoyOffset(const TOBSbuffer& h) {
    if (!h.buoyTimeShift || !DcbIsBuoy(h)) return 0.0;
    // Fifteen minutes are added before taking the hour, so 03:50 becomes hour 4, which gives -1 h,
    // and 05:50 becomes hour 6, which gives no shift.
    const int hour = MinutesOfDay(h.dateTime + 15.0 / 1440.0) / 60;
    if (hour % 3 == 1) return -1.0 / 24.0;
    if (hour % 3 == 2) return 1.0 / 24.0;
    return 0.0;
}

bool DcbWindIsStrong(const TOBSbuffer& h, int speed) {
    if (speed == kMissing) return false;
    // With the 25 kt setting off, every reported speed counts as strong.
    if (!Settings().gust_thresholt_25kt) return true;
    // Tenths of m/s to whole knots: 130 tenths is 13 m/s, 25.27 kt, which rounds to 25 and counts
    // as strong.
    const int kt = RoundHalfEven(speed * 1.944 / 10.0);
    if (kt >= 25) return true;
    const int mean = DcbGetWindSpeed(h);
    // Below 25 kt a speed still counts when it is at least 10 kt above the mean wind in knots.
    return mean != kMissing && kt >= RoundHalfEven(mean * 1.944 / 10.0) + 10;
}

std::int16_t DcbGroup9Convert(const TOBSbuffer& h) {
    int values[7];
    bool anyOfFirstFour = false;
    for (int i = 0; i < 7; ++i) {
        values[i] = DcbGetGroup9Keyed(h, kKeys[i]);
        if (i < 4 && values[i] != kMissing) anyOfFirstFour = true;
    }
    // Without a value among the first four keys, no crossing is searched.
    if (!anyOfFirstFour) return kMissing;
    int prev = -1;
    int sign = 0;
    for (int i = 0; i < 7; ++i) {
        if (values[i] == kMissing) continue;
        if (sign == 0) sign = values[i] < 0 ? -1 : 1;
        // The first pair of present neighbours whose signs differ is interpolated; missing keys
        // between them are skipped.
        if (prev >= 0 && ((values[prev] < 0) != (values[i] < 0))) {
            const double t1 = values[prev], t2 = values[i];
            // Keys 0 and 5 holding 20 and -10 give 0 + 5 * 20 / 30 = 3.33, which rounds to 3 and
            // takes the sign of the first present value.
            const double depth = kKeys[prev] + (kKeys[i] - kKeys[prev]) * t1 / (t1 - t2);
            return static_cast<std::int16_t>(sign * RoundHalfEven(depth));
        }
        prev = i;
    }
    return kMissing;
}

std::int16_t DcbGroup9Convert2(const TOBSbuffer& h, int& colourSlot) {
    // The slot of each key: keys 0 and 5 share slot 0, 100 and 200 share slot 4.
    constexpr int kSlots[7] = {0, 0, 1, 2, 3, 4, 4};
    int lowest = kMissing;
    colourSlot = -1;
    for (int i = 0; i < 7; ++i) {
        const int v = DcbGetGroup9Keyed(h, kKeys[i]);
        // The strict less-than keeps the first key on a tie; when all are missing, the result is
        // kMissing and the slot stays -1.
        if (v != kMissing && (lowest == kMissing || v < lowest)) {
            lowest = v;
            colourSlot = kSlots[i];
        }
    }
    return static_cast<std::int16_t>(lowest);
}

std::string DcbPositionText(const TOBSbuffer& h) {
    const double lat = DcbGetLatitude(h), lon = DcbGetLongitude(h);
    // Degrees are truncated: -33.87, 151.2 gives "33S 151E".
    return std::to_string(TruncToInt(std::fabs(lat))) + (lat < 0 ? "S " : "N ") +
           std::to_string(TruncToInt(std::fabs(lon))) + (lon < 0 ? "W" : "E");
}

// --- catalogue facts of the record's station -------------------------------------

namespace {
// Only ship or buoy records have a list; other mobile records get empty texts.
const TShipList* MobileList(const TOBSbuffer& h) {
    if (DcbIsShip(h)) return &ShipList("SHIP");
    if (DcbIsBuoy(h)) return &ShipList("BUOY");
    return nullptr;
}
// True only for a non-empty run of the digits 0 to 9.
bool IsNumeric(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}
}  // namespace

// Mobile stations are not in the catalogue, so each lookup below returns an empty text, 0, 255 or
// false for them.
std::string DcbStationLocator(const TOBSbuffer& h) {
    return DcbIsMobileStation(h) ? std::string() : GetStationIcaoById(h.identifier);
}
int DcbStationListIndex(const TOBSbuffer& h) {
    return DcbIsMobileStation(h) ? 255 : static_cast<unsigned char>(GetStationFlagById(h.identifier, 1));
}
bool DcbStationListed(const TOBSbuffer& h) { return !DcbIsMobileStation(h) && IsStationKindBById(h.identifier); }
bool DcbStationSelected(const TOBSbuffer& h) { return !DcbIsMobileStation(h) && IsStationKindRById(h.identifier); }
bool DcbAltimeterInInches(const TOBSbuffer& h) {
    if (DcbIsMobileStation(h)) return false;
    // The country is trimmed before comparison, so padded catalogue fields still match.
    const std::string country = Trim(FindStation(StationCatalogue(), h.identifier).country);
    return country == "US" || country == "CA";
}
std::int32_t DcbStationListNum1(const TOBSbuffer& h) {
    return DcbIsMobileStation(h) ? 0 : FindStation(StationCatalogue(), h.identifier).secondaryNumber;
}
std::int32_t DcbStationListNum2(const TOBSbuffer& h) {
    return DcbIsMobileStation(h) ? 0 : FindStation(StationCatalogue(), h.identifier).optionalNumber;
}
std::string DcbGetStationListEntry(const TOBSbuffer& h) {
    if (DcbIsMobileStation(h)) {
        const TShipList* list = MobileList(h);
        return list ? ShipLookup(*list, h.identifier) : std::string();
    }
    return GetStationNameById(h.identifier);
}
std::string DcbStationListText(const TOBSbuffer& h) {
    if (DcbIsMobileStation(h)) {
        const TShipList* list = MobileList(h);
        return list ? ShipCallSignWithName(*list, h.identifier) : std::string();
    }
    return GetStationRawNameById(h.identifier);
}

std::string DcbStationIdText(const TOBSbuffer& h) {
    if (DcbIsMobileStation(h)) {
        const TShipList* list = MobileList(h);
        return list ? ShipCallSignWithName(*list, h.identifier) : std::string();
    }
    // Identifier, the locator only for all-digit identifiers, the name, and the country only when
    // it has exactly two letters.
    std::string text = h.identifier + " ";
    if (IsNumeric(h.identifier)) text += DcbStationLocator(h) + " ";
    text += DcbGetStationListEntry(h);
    const std::string country = GetStationCountryById(h.identifier);
    if (country.size() == 2) text += " " + country;
    return text;
}

std::string DcbElevationText(const TOBSbuffer& h) {
    const int elevation = DcbGetGroup7Word4(h);
    // A mobile station at 0 elevation shows no height, as does a missing word.
    if (elevation == kMissing || (DcbIsMobileStation(h) && elevation == 0)) return {};
    const bool feet = Settings().heights == "feet";
    // the height unit of the map captions
    const std::string unit = std::string(feet ? "ft" : "m") + (feet || Language().number == 2 ? " MSL" : " NN");
    // Feet use 3.2808 per metre: 100 m gives 328 ft.
    std::string text = Real2Str(feet ? elevation * 3.2808 : elevation, 5, 0) + " " + unit;
    // The star marks a station DcbStationListed accepts.
    if (DcbStationListed(h)) text += "*";
    return text;
}

std::string DcbGetStationName(const TOBSbuffer& h) {
    std::string name;
    if (DcbIsMobileStation(h)) {
        const TShipList* list = MobileList(h);
        name = list ? ShipEntryText(*list, h.identifier) : std::string();
        // The mobile name is padded or cut to the name column so the position after it lines up
        // with catalogue names.
        const std::size_t column = static_cast<std::size_t>(std::max(0, StationNameColumn()));
        name.resize(column, ' ');
    } else {
        name = GetStationDescriptionById(h.identifier);
    }
    return name + " " + PositionToDegMinStr(DcbGetLatitude(h), DcbGetLongitude(h)) + " " + DcbElevationText(h);
}

// Decodes a raw record into a temporary buffer so callers without one get the same text.
std::string DcbGetStationName(const DcbRecord& record) {
    TOBSbuffer h;
    DcbSetRecord(h, record, 0);
    return DcbGetStationName(h);
}

std::string DcbStationNameOnly(const TOBSbuffer& h) {
    std::string text = DcbIsMobileStation(h) ? " " + DcbStationIdText(h) : GetStationInfoLineById(h.identifier);
    // Every " NN " becomes a single blank; the search resumes one past the replacement, so
    // adjacent hits are found too.
    for (std::size_t at = text.find(" NN "); at != std::string::npos; at = text.find(" NN ", at + 1))
        text.replace(at, 4, " ");
    return text;
}

std::string DcbGroup12Text(const TOBSbuffer& h) {
    const int hours = DcbGetGroup12Byte4(h);
    // Negative, 255 and above, and missing values show as "/".
    if (hours < 0 || hours >= 255 || hours == kMissing) return "/";
    return std::to_string(hours) + "h";
}

std::string DcbTemperatureText(const TOBSbuffer& h, int key) {
    const int t = DcbGetGroup9Keyed(h, key);
    return GetLangText(1704) + Real2Str(t == kMissing ? kMissing : t / 10.0, 0, 1) + "\xB0" "C";
}

// Draws the nine group-9 values as dots in a square: x grows with the value from the central 0
// degC line, y is the row kProfileRows gives each value, blue below zero and red above.
void DcbValueWithUnitText(const TOBSbuffer& h, Canvas& canvas, int left, int top, int size) {
    // Squares smaller than 8 pixels are left blank.
    if (size < 8) return;
    const int half = size / 2, reach = half - 2;
    const int cx = left + half, cy = top + half;
    // Row 240 reaches the edge of the square: with size 100, half is 50, reach 48, and row 120
    // lies 24 pixels above the centre.
    auto rowY = [&](int row) { return cy - row * reach / 240; };
    canvas.SetPen(Rgb{0x80, 0x80, 0x80});
    canvas.SetBrush(Rgb{0, 0, 0}, BrushStyle::Clear);
    canvas.Rectangle(left, top, left + size, top + size);
    canvas.Line(left, rowY(0), left + size, rowY(0));  // the ground
    canvas.Line(cx, top, cx, top + size);              // 0 degC
    int values[9] = {DcbGetGroup9Word0(h), DcbGetGroup9Word8(h)};
    for (int i = 0; i < 7; ++i) values[i + 2] = DcbGetGroup9Keyed(h, kKeys[i]);
    const int dot = std::max(2, size / 40);
    for (int i = 0; i < 9; ++i) {
        if (values[i] == kMissing) continue;
        // 200 tenths reaches the edge and dots are clamped inside it: with reach 48, a value of
        // 100 sits 24 pixels right of centre.
        const int x = std::clamp(cx + static_cast<int>(values[i] * reach / 200), left + dot, left + size - dot);
        const int y = rowY(kProfileRows[i]);
        const Rgb c = values[i] < 0 ? Rgb{0, 0, 255} : Rgb{255, 0, 0};
        canvas.SetPen(c);
        canvas.SetBrush(c);
        canvas.Ellipse(x - dot, y - dot, x + dot + 1, y + dot + 1);
    }
    canvas.SetTextTransparent(true);
    canvas.TextOut(left + 2, top + 1, "+2m");
    canvas.TextOut(left + 2, top + size - 1 - canvas.TextHeight("-2m"), "-2m");
}

// --- record builder -------------------------------------------------------------

namespace {

// ASCII letters and digits only, independent of the locale.
bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Ships use their name; other stations use their number padded to six digits, shortened, replaced
// by the locator or kept.
std::string Identifier(const TObs& obs) {
    if (obs.ship) return obs.station.name;
    const int n = obs.station.number;
    if (n == 0) return {};  // no number: the identifier stays blank
    std::string s = std::to_string(n);
    if (s.size() < 6) s.insert(0, 6 - s.size(), '0');
    // A six-digit form ending in 0, not starting with "00", and without a secondary number drops
    // the last digit: 10380 is padded to "010380" and written as "01038".
    if (s.size() == 6 && s[5] == '0' && s.compare(0, 2, "00") != 0 && obs.station.secondaryNumber == 0)
        return s.substr(0, 5);
    // Otherwise a locator other than "----" replaces the number.
    if (!obs.station.locator.empty() && obs.station.locator != "----") return obs.station.locator;
    return s;
}

int LatitudeWord(double lat) {
    // Out of range or non-finite latitudes are written as 9900; 47.38 gives 4738.
    if (!std::isfinite(lat) || lat < -90.0 || lat > 90.0) return 9900;
    return RoundHalfEven(lat * 100.0);
}

int LongitudeWord(double lon) {
    if (!std::isfinite(lon) || lon < -360.0 || lon > 360.0) return kMissing;
    // east longitudes beyond 180 are the same meridians west; the word holds only +-327.67
    if (lon > 180.0) lon -= 360.0;
    if (lon < -180.0) lon += 360.0;
    // 190 is written as -17000 and -190 as 17000.
    return RoundHalfEven(lon * 100.0);
}

int ElevationOf(const TStationRecord& st) {
    // The elevation field is used below 9999; otherwise the height field in tenths, where 4567
    // gives 457; both unknown gives kMissing.
    if (st.elevation < 9999) return st.elevation;
    if (st.height < 22222) return RoundHalfEven(st.height / 10.0);
    return kMissing;
}

int BaseByte(const TCloud& c, int totalCover) {
    const int v = c.baseValue;
    // A total cover of 0 or a missing base writes 255, the mark DcbDecodeCloud reads as 9999.
    if (totalCover == 0 || v == kMissing) return 255;
    if (v > 200) return 200 + (v - 200) / 10;
    return v;
}

// Writes group 15 in one of three layouts (wave data, special bytes, cloud extras), chosen by
// marine and the kind digit, at the offsets the group-15 readers use.
void EncodeGroup15(TOBSbuffer& h, const TObs& obs, bool marine) {
    if (marine) {
        const auto& m = obs.marineValues;
        // Factors match the readers: offsets 0 and 3 at 5, offset 2 at 10, the course and speed
        // characters at 8 and 9, and byte 11 stays non-marine data only.
        DcbAppendScaledByte(h, m[0], 5);
        DcbAppendByte(h, m[1]);
        DcbAppendScaledByte(h, m[2], 10);
        DcbAppendScaledByte(h, m[3], 5);
        DcbAppendByte(h, m[4]);
        DcbAppendScaledByte(h, m[5], 10);
        DcbAppendScaledByte(h, m[6], 5);
        DcbAppendByte(h, m[7]);
        DcbAppendChar(h, obs.codes[0]);
        DcbAppendChar(h, obs.codes[1]);
        DcbAppendByte(h, m[8]);
        DcbAppendByte(h, m[9]);
        // The padding keeps the marine layout the same length as the cloud-extra one.
        for (int k = 0; k < 7; ++k) DcbAppendByte(h, 255);
        return;
    }
    // Kind 9 copies its special bytes as given, then two 255 bytes.
    if (obs.kindDigit == 9) {
        for (std::uint8_t b : obs.specialBytes) DcbAppendByte(h, b);
        DcbAppendByte(h, 255);
        DcbAppendByte(h, 255);
        return;
    }
    const TCloud& c = obs.cloud;
    DcbAppendText(h, c.group15Text, 4);
    for (const TCloudGroup15Entry& e : c.group15) {
        // Digits are packed back into one byte: tens 3 and units 7 give 37, tens 3 with missing
        // units gives 30, units 5 alone gives 5.
        int b = 255;
        if (e.tens != 255)
            b = e.tens * 10 + (e.units == 255 ? 0 : e.units);
        else if (e.units != 255)
            b = e.units;
        DcbAppendByte(h, e.a);
        DcbAppendByte(h, b);
        DcbAppendByte(h, e.c);
    }
    // Codes outside 1 to 254 are written as 255.
    DcbAppendByte(h, c.group15Code >= 1 && c.group15Code <= 254 ? c.group15Code : 255);
    // Tens and units are added back; missing units add nothing.
    DcbAppendWord(h, c.group15Tens == kMissing ? kMissing : c.group15Tens + (c.group15Units < 0 ? 0 : c.group15Units));
}

// The groups of a METAR weather text joined by "_", the coded text's separator.
std::string MetarGroupsJoined(const std::string& text) {
    std::string out;
    bool gap = false;
    for (char ch : text) {
        if (ch == ' ' || ch == '_' || ch == '\t') {
            // A run of blanks, underscores or tabs becomes one "_" only after some text, so "  -RA
            // BR " becomes "-RA_BR".
            gap = !out.empty();
            continue;
        }
        if (gap) out += '_';
        gap = false;
        out += ch;
    }
    return out;
}

}  // namespace

// Works on a copy of the cloud so the observation is untouched; kinds 4 to 7 have cover, code and
// weather rederived before the block is appended in the layout DcbDecodeCloud reads.
void DcbEncodeCloudGroup(TOBSbuffer& h, const TObs& obs) {
    TCloud c = obs.cloud;
    std::string coded = c.weatherCodeText;
    if (obs.kindDigit >= 4 && obs.kindDigit <= 7) {
        c.metarKind = true;
        // METAR-style reports: cover follows the layers, the weather the METAR text
        c.totalCover = static_cast<std::int16_t>(CloudCode(c, 9999));
        c.lowCover = static_cast<std::int16_t>(CloudCode(c, 51));
        // CloudSelectCode may leave 255, in which case the code implied by the new total cover is
        // used.
        CloudSelectCode(c);
        if (c.code == 255) c.code = static_cast<std::int16_t>(CloudTypeCode(c, c.totalCover));
        const std::string groups = MetarGroupsJoined(c.weatherText);
        if (!groups.empty()) {
            // the first group is the present weather
            if (c.weatherWord == 9999)
                c.weatherWord = static_cast<std::int16_t>(
                    MetarWeatherToWW(WeatherCodeBook(), groups.substr(0, groups.find('_')), obs.automatic));
            coded = WwMetarTableParse(groups);
        }
        // A station whose second flag is 'B' and whose weather word is 43, 45, 47 or 49 gets total
        // cover 9.
        if (obs.station.flags.size() > 1 && obs.station.flags[1] == 'B' &&
            (c.weatherWord == 43 || c.weatherWord == 45 || c.weatherWord == 47 || c.weatherWord == 49))
            c.totalCover = 9;
        // A zero total under a low cover of 1 to 8 takes the low cover.
        if (c.totalCover == 0 && c.lowCover >= 1 && c.lowCover <= 8) c.totalCover = c.lowCover;
        // a sky reported without layers: no low cloud (with layers the low cover is unknown
        // only where a layer came without its base); without any sky group it is not known
        if (c.lowCover == 255 && c.layerCount == 0 && c.totalCover != 255) c.lowCover = 0;
        // A base of 100 with no low cloud is written as missing.
        if (c.baseValue == 100 && c.lowCover == 0) c.baseValue = 9999;
        // The weather-code selection runs last, after every cover adjustment, so it sees the final
        // covers.
        if (c.code == 255) c.code = static_cast<std::int16_t>(ObsWeatherCodeSelect(c));
    }
    DcbAppendWord(h, c.weatherWord);
    for (std::int16_t w : c.words) DcbAppendWord(h, w);
    DcbAppendWord(h, c.word);
    DcbAppendByte(h, c.stateBytes[0]);
    DcbAppendByte(h, c.stateBytes[1]);
    DcbAppendText(h, coded, 8);
    const double vis = c.visibility;
    // Non-finite or 9999 and beyond is written as missing; otherwise tenths, so 12.5 gives 125.
    DcbAppendWord(h, !std::isfinite(vis) || std::fabs(vis) >= 9999.0 ? kMissing : RoundHalfEven(vis * 10.0));
    DcbAppendByte(h, c.code);
    DcbAppendByte(h, c.totalCover);
    DcbAppendByte(h, c.lowCover);
    DcbAppendByte(h, BaseByte(c, c.totalCover));
    for (std::int16_t t : c.cloudTypes) DcbAppendByte(h, t);
    for (const TCloudLayer& l : c.layers) {
        DcbAppendByte(h, l.amount);
        DcbAppendByte(h, l.type);
        DcbAppendWord(h, l.height);
    }
}

// Appends one record from an observation; returns false when the date or station is refused or the
// record length differs from kDcbRecordSize1.
bool DcbBuildRecord(TOBSbuffer& h, const TObs& obs) {
    // Dates from day 1 up to half a minute before the day after kDcbLastDay are accepted, so
    // rounding to the minute stays in range.
    if (!(obs.dateTime >= 1.0) || obs.dateTime >= kDcbLastDay + 1.0 - 0.5 / 1440.0) return false;
    // Negative station numbers are refused here; DcbEncodeObs turns them into catalogue lines
    // instead.
    if (obs.station.number < 0) return false;
    DcbBeginRecord(h);

    DcbAppendDateTime(h, obs.dateTime);
    // Kind digit 7 with tens 4 writes 47, which DcbDecodeHeader splits again.
    DcbAppendByte(h, obs.kindDigit + 10 * obs.kindTens);
    if (obs.kindDigit == 2) {
        // Mobile records store their name with non-alphanumerics as '_' in place of an identifier,
        // followed by two code characters.
        std::string name = obs.station.name;
        for (char& ch : name)
            if (!IsAlnum(ch)) ch = '_';
        DcbAppendText(h, name, 7);
        DcbAppendChar(h, obs.codes[2]);
        DcbAppendChar(h, obs.codes[3]);
    } else {
        DcbAppendText(h, Identifier(obs), 7);
        DcbAppendChar(h, obs.recordMarker);
        // With marker '0' the byte is the report byte, otherwise the lead time.
        DcbAppendByte(h, obs.recordMarker == '0' ? obs.reportByte : obs.leadTime);
    }
    // Unit letters 'K' and 'C' set the knots flag.
    const bool knots = obs.unitLetter == 'K' || obs.unitLetter == 'C';
    DcbAppendFlags(h, obs.automatic, obs.ship, obs.buoy, obs.significantWeather, obs.flag4, obs.flag5, knots, false);

    const int elevation = ElevationOf(obs.station);
    DcbAppendWord(h, LatitudeWord(obs.station.latitude));
    DcbAppendWord(h, LongitudeWord(obs.station.longitude));
    DcbAppendWord(h, elevation);
    // This marine flag chooses the group-15 layout below; DcbDecodeHeader recomputes marine from
    // the written bytes at the end.
    h.marine = (elevation < 10 && obs.kindDigit != 9) || obs.ship || obs.buoy;

    int dir = obs.windDirection;
    // Direction 0 with a speed from 1 to 9998 is written as 36.
    if (dir == 0 && obs.windSpeed >= 1 && obs.windSpeed <= 9998) dir = 36;
    std::array<int, 5> speeds{};
    for (std::size_t k = 0; k < 5; ++k) speeds[k] = obs.furtherSpeeds[k];
    // A second further speed of exactly 99 takes the third when that is above 99 and present.
    if (speeds[1] == 99 && speeds[2] > 99 && speeds[2] != kMissing) speeds[1] = speeds[2];
    // The data part starts at the wind-direction byte; the returned position is stored for later
    // use.
    h.dataPartStart = DcbAppendByte(h, dir);
    DcbAppendWord(h, TObsConvertByUnit(obs, obs.windSpeed));
    for (int s : speeds) DcbAppendWord(h, TObsConvertByUnit(obs, s));
    DcbAppendWord(h, obs.furtherWindWords[0]);
    DcbAppendWord(h, obs.furtherWindWords[1]);

    for (std::int16_t t : obs.temperatures) DcbAppendWord(h, t);
    for (std::int16_t t : obs.keyedTemperatures) DcbAppendWord(h, t);

    for (double p : obs.pressures) DcbAppendTenths(h, p);
    DcbAppendWord(h, obs.pressureWord);
    DcbAppendByte(h, obs.pressureCode);

    DcbEncodeCloudGroup(h, obs);

    DcbAppendWord(h, obs.group12Words[2]);
    DcbAppendWord(h, obs.group12Words[0]);
    DcbAppendByte(h, obs.group12Bytes[0]);
    DcbAppendWord(h, obs.group12Words[1]);
    DcbAppendByte(h, obs.group12Bytes[1]);
    DcbAppendWord(h, obs.group12Words[3]);
    DcbAppendByte(h, obs.group12Bytes[2]);
    DcbAppendByte(h, obs.group12Bytes[3]);

    DcbAppendWord(h, obs.group13Words[0]);
    DcbAppendWord(h, obs.group13Words[1]);
    DcbAppendByte(h, obs.group13Bytes[0]);
    DcbAppendByte(h, obs.group13Bytes[1]);

    const auto& g14 = obs.group14Values;
    DcbAppendByte(h, g14[1]);
    DcbAppendByte(h, g14[0]);
    // words at offsets 2, 4, ..., 20 from the field order 2, 6, 12, 18, 4, 10, 16, 8, 14, 20
    constexpr int kOrder[10] = {2, 6, 3, 9, 7, 4, 10, 8, 5, 11};
    // Entry idx lands at offset 2 + 2 * its position in kOrder: g14[3] at offset 6, g14[11] at
    // offset 20.
    for (int idx : kOrder) DcbAppendWord(h, g14[static_cast<std::size_t>(idx)]);

    EncodeGroup15(h, obs, h.marine);

    // The length is checked before DcbSetFieldTable, which runs either way; only a complete record
    // has its header decoded.
    const bool complete = h.recordSize == kDcbRecordSize1;
    DcbSetFieldTable(h);
    if (!complete) return false;
    DcbDecodeHeader(h);
    return true;
}

// Function-local statics that accumulate for the whole run; nothing here clears them.
std::vector<std::string>& MissingStationLines() {
    static std::vector<std::string> lines;
    return lines;
}

std::vector<std::string>& MissingStationIds() {
    static std::vector<std::string> ids;
    return ids;
}

bool DcbEncodeObs(TOBSbuffer& h, const TObs& obs) {
    // The buffer must be open.
    if (!h.open) return false;
    if (!(obs.dateTime >= 1.0)) return false;
    if (obs.station.number < 0) {
        // A station the catalogue lacks: no record, its catalogue line instead.
        const long long number = -static_cast<long long>(obs.station.number);
        const int elevation = ElevationOf(obs.station);
        MissingStationLines().push_back(MissingStationLine(number, obs.station.name, obs.station.latitude,
                                                           obs.station.longitude, elevation));
        CheckReportIdToken(MissingStationIds(), std::to_string(number));
        // Counts as success although no record is written and the count is unchanged.
        return true;
    }
    if (!DcbBuildRecord(h, obs)) return false;
    if (!DcbWriteRecord(h, 0)) return false;
    // The count rises only after the write succeeds.
    ++h.count;
    return true;
}

// Writes one record per catalogue station dated today, returning how many were written or -1 when
// the file cannot be saved.
int DcbWriteIsoFile(const std::string& fileName, const std::vector<TStationRecord>& stations, std::string* error) {
    TOBSbuffer h;
    // Midnight of the current day, so every record carries the same time.
    const double today = std::floor(DcbNowDays());
    int written = 0;
    std::string records;
    TObs obs;
    for (const TStationRecord& st : stations) {
        // The observation is cleared each time so no values carry over from the previous station.
        TObsClear(obs);
        obs.dateTime = today;
        obs.station = st;
        // Stations the builder refuses (such as negative numbers or incomplete records) are
        // skipped, not counted.
        if (!DcbBuildRecord(h, obs)) continue;
        records.append(reinterpret_cast<const char*>(h.record.data()), static_cast<std::size_t>(h.recordSize));
        ++written;
    }
    // All records are concatenated and saved in one call; the path goes through ResolvePath first.
    return DcbSaveNewFile(platform::ResolvePath(fileName), records, error) ? written : -1;
}

}  // namespace nv
