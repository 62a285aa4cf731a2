/*
 * Runs the ranking of extremes against the shared plotter and the current term's files.
 * RankHighsLows clears the shared extreme list, fills it, shows it and writes its text.
 * SaveHitList writes the lines of that same ranking to a file, so it has something to write only
 * after a ranking and before ResetHitList.
 */
#include "shell/hitlist.h"

#include <vector>

#include "archive/textlines.h"
#include "foundation/dfiles.h"
#include "shell/termmodel.h"
#include "shell/mapview.h"
#include "surface/extremes.h"
#include "surface/highlow.h"
#include "surface/synopmap.h"
#include "platform/nativefile.h"

namespace nv {

void RankHighsLows(MapView& view, int sign) {
    TOBSPlotter& p = OBSPlotter();
    const auto code = static_cast<std::uint16_t>(view.surfaceCode);
    // Cleared first so that entries of an earlier ranking do not mix into this one.
    ResetHitList();
    const TermFiles term = CurrentTermFiles();
    FindHighsLows(p, term, code, sign, view.showHidden);
    ShowHighsLows(ExtremeList(), sign);
    HitListText(p, code, term);
}

void ResetHitList() { ExtremeListClear(ExtremeList()); }

std::string SaveHitList(const MapView& view, const std::string& name, std::string* failure) {
    // These early returns leave failure untouched, so it is set only when writing fails.
    if (!ExtremeListNotEmpty(ExtremeList()) || name.empty()) return {};
    const std::vector<std::string> lines =
        HitListLines(OBSPlotter(), static_cast<std::uint16_t>(view.surfaceCode), CurrentTermFiles());
    if (lines.empty()) return {};
    // The folder as the hardcopy makes it; the name keeps its case, as the picture's does.
    std::string dir = NewNativePath("OUT\\");
    platform::MakeNativeDirs(dir);
    // A separator is added only when the folder does not already end in one.
    if (!dir.empty() && dir.back() != '/') dir += "/";
    const std::string path = dir + name + ".out";
    std::string why;
    if (textlines::WriteLinesAtomic(path, lines, &why)) return path;
    // failure is optional; a null pointer just drops the reason.
    if (failure) *failure = "Cannot write " + path + " (" + why + ")";
    return {};
}

}  // namespace nv
