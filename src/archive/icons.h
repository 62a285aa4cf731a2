#pragma once
// Icon sets: the weather, cloud and ground-state pictures numbered by the
// weather code space and a few further numbers. The editable ASCII form
// (".ica") is converted into the record file (".icb") that the program loads;
// bitmap sets are named through ".ibm" lists and their ".idx" indexes.
#include <array>
#include <cstdint>
#include <string>

#include "platform/canvas.h"

namespace nv {

inline constexpr int kIconCount = 411;        // numbers 0..410
inline constexpr int kIconRecordSize = 229;   // 4 palette slots + 15 x 15 pixels
inline constexpr int kIconSide = 15;
inline constexpr int kBitmapIconCount = 120;  // ".ibm" numbers 1..120
inline constexpr int kIdxRecordSize = 9;      // length byte + 8 characters
inline constexpr int kIconColourUnset = -1;   // all bits one

using TIconRecord = std::array<std::uint8_t, kIconRecordSize>;

struct TIconTable {
    bool loaded = false;
    std::uint8_t frameFlags = 1;
    std::array<TIconRecord, kIconCount> icons{};
    int scale = 1;
    int colourOverride = kIconColourUnset;    // window-system colour value (BGR)
    int previousOverride = kIconColourUnset;
    std::string fileName;  // the ICB file last read
};

// The icon table of the run.
TIconTable& IconTable();

void IconTableInit(TIconTable& t);
void IconTableSelect(TIconTable& t, int colour);
int IconCount(const TIconTable& t);
// Reads the 411 records of the ICB file (extension replaced by ".ICB"); loaded only when all were read.
bool IconTableLoad(TIconTable& t, const std::string& fileName);
// Converts the ICA file (extension replaced by ".ICA") into the ICB file beside it; false when
// no ICA file was found or the ICB file could not be written.
bool IconFileLoadICA(const std::string& fileName);
// Writes the ".idx" index of every ".ibm" list of the directory.
void IconTableLoadIndexed(const std::string& directory);
// Draws the bitmap of index entry n centred at (x, y); false when nothing was drawn.
bool IconFileLoadBitmap(Canvas& canvas, int n, const std::string& indexFile, int y, int x);
// The picture file of index entry n (native path), empty when it has none.
std::string IconBitmapPath(int n, const std::string& indexFile);

void DrawIcon(const TIconTable& t, Canvas& canvas, int n, int frameRequest, int colour, const std::string& caption,
              int y, int x);

// Palette slots of the weather groups; WeatherIconColour gives the colour of an icon drawn as text.
int WeatherIconGroupSlot(int code);
int WeatherIconColourSlot(int code);
Rgb WeatherIconGroup(int code);
Rgb WeatherIconColour(const TIconTable& t, int n);

// Catalogues in the shared output window.
void IconCatalogue(const TIconTable& t);
void IconCatalogueWeather(const TIconTable& t);
void IconCatalogueGround(const TIconTable& t);
void IconCatalogueClouds(const TIconTable& t);

}  // namespace nv
