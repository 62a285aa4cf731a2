#pragma once
// The parsed station catalogue as its file cache beside the catalogue holds it:
// records, locator index, skipped-line messages and WIGOS index lines.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/stations.h"

namespace nv {

// Version of the catalogue's cache: raise it with every change of TStationRecord, the parser or the locator index.
inline constexpr std::uint32_t kCatalogueCacheVersion = 2;

std::string CatalogueCachePayload(const TStationCatalogue& catalogue, const std::vector<std::string>& wigos);
// False for a payload that is cut short or does not fit together; catalogue and wigos then hold a part.
bool ReadCataloguePayload(std::string_view payload, TStationCatalogue& catalogue, std::vector<std::string>& wigos);

}  // namespace nv
