#pragma once
// Tools on whole polygon ("bln") files: the polar caps of a world file cut out into
// files of their own, and a copy with every longitude in 0..360 for maps centred
// on the Pacific.
#include <string>
#include <vector>

#include "surface/polygons.h"

namespace nv {

struct BlnToolResult {
    bool ok = false;
    std::vector<std::string> written;   // native paths of the files written
    std::vector<std::string> problems;  // of the parser: bad records, skipped
    std::string error;                  // why nothing (or not everything) was written
    long long pointsWritten = 0;
};

// The source name with text inserted before the extension ("world.bln" -> "worldARK.bln").
std::string BlnNameWith(const std::string& path, const std::string& insert);

// The parts of every polyline north of 60 degrees (ARK) and south of -30 degrees (ANT),
// cut at those latitudes. Pure: no files.
struct BlnSplit {
    BlnData arctic, antarctic;
};
BlnSplit SplitPolygons(const BlnData& source);
// Every longitude moved into 0..360; a polyline is broken where that makes it jump.
BlnData TransformPolygons360(const BlnData& source);

// The file text: the header line as given, then each polyline as "count code" and its points.
std::string BlnFileText(const std::string& header, const BlnData& data);

// Reads path and writes name+"ARK" and name+"ANT" beside it (atomically, never over the source).
BlnToolResult SplitWorldFile(const std::string& path);
// Reads path and writes name+"_360" beside it.
BlnToolResult TransformWorldFile(const std::string& path);

}  // namespace nv
