/*
 * Serialises a station catalogue together with its WIGOS index lines into one byte payload and
 * reads it back: the record count and records, the locator count and entries, then the message
 * lines and the WIGOS lines, each list after its own count. CatalogueCachePayload and
 * ReadCataloguePayload must write and read the same fields in the same order and widths. One-byte
 * and 16-bit record fields travel widened to 32 bits and are narrowed again on reading.
 */
#include "archive/stationcache.h"

#include "platform/filecache.h"

namespace nv {

// Field order here is the cache format; changing it or TStationRecord needs kCatalogueCacheVersion
// raised, or old caches would be read with shifted fields.
std::string CatalogueCachePayload(const TStationCatalogue& catalogue, const std::vector<std::string>& wigos) {
    platform::CacheWriter w;
    w.U32(static_cast<std::uint32_t>(catalogue.records.size()));
    for (const TStationRecord& r : catalogue.records) {
        w.U32(r.used);
        w.I32(r.number);
        w.I32(r.secondaryNumber);
        w.I32(r.optionalNumber);
        w.Str(r.locator);
        w.Str(r.iatCode);
        w.Str(r.orgCode);
        w.Str(r.country);
        w.F64(r.latitude);
        w.F64(r.longitude);
        w.I32(r.notation);
        w.I32(r.height);
        w.I32(r.elevation);
        w.U32(r.kind);
        w.U32(r.value);
        w.Str(r.name);
        w.Str(r.flags);
    }
    w.U32(static_cast<std::uint32_t>(catalogue.locators.size()));
    for (const TLocatorEntry& l : catalogue.locators) {
        w.Str(l.locator);
        w.I32(l.record);
    }
    // Messages first, then WIGOS lines; ReadCataloguePayload walks the same two lists in this
    // order.
    for (const auto* list : {&catalogue.messages, &wigos}) {
        w.U32(static_cast<std::uint32_t>(list->size()));
        for (const std::string& line : *list) w.Str(line);
    }
    return w.Bytes();
}

bool ReadCataloguePayload(std::string_view payload, TStationCatalogue& catalogue, std::vector<std::string>& wigos) {
    platform::CacheReader r(payload);
    const std::uint32_t n = r.U32();
    // A count larger than the payload's byte length cannot be genuine, so it is rejected before
    // reserve can ask for that many records.
    if (!r.Ok() || n > payload.size()) return false;
    catalogue.records.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        // Each field straight from the payload (braced lists read left to right):
        // no record is first filled with defaults and then overwritten.
        catalogue.records.push_back(TStationRecord{
            .used = static_cast<std::uint8_t>(r.U32()),
            .number = r.I32(),
            .secondaryNumber = r.I32(),
            .optionalNumber = r.I32(),
            .locator = std::string(r.View()),
            .iatCode = std::string(r.View()),
            .orgCode = std::string(r.View()),
            .country = std::string(r.View()),
            .latitude = r.F64(),
            .longitude = r.F64(),
            .notation = r.I32(),
            .height = r.I32(),
            .elevation = static_cast<std::int16_t>(r.I32()),
            .kind = static_cast<std::uint8_t>(r.U32()),
            .value = static_cast<std::uint8_t>(r.U32()),
            .name = std::string(r.View()),
            .flags = std::string(r.View()),
        });
        // A payload cut short inside a record shows up in Ok() here, so reading stops after the
        // first broken record.
        if (!r.Ok()) return false;
    }
    const std::uint32_t locators = r.U32();
    // BuildLocatorIndex adds at most one entry per record, so more locators than records means the
    // payload does not fit together.
    if (!r.Ok() || locators > n) return false;
    catalogue.locators.reserve(locators);
    for (std::uint32_t i = 0; i < locators; ++i) {
        std::string locator(r.View());
        const std::int32_t record = r.I32();
        // Record positions are 1-based: with 3 records only 1 to 3 pass, so a later lookup through
        // the index cannot point past the records.
        if (!r.Ok() || record < 1 || static_cast<std::uint32_t>(record) > n) return false;
        catalogue.locators.push_back({std::move(locator), record});
    }
    for (auto* list : {&catalogue.messages, &wigos}) {
        const std::uint32_t count = r.U32();
        if (!r.Ok() || count > payload.size()) return false;
        list->resize(count);
        for (std::string& line : *list) line = r.View();
    }
    // Bytes left over after the WIGOS lines also count as a payload that does not fit.
    return r.AtEnd();
}

}  // namespace nv
