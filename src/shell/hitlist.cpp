#include "shell/hitlist.h"

#include <QDir>
#include <QFileInfo>
#include <vector>

#include "archive/textlines.h"
#include "foundation/dfiles.h"
#include "foundation/shellservices.h"
#include "shell/mapview.h"
#include "surface/extremes.h"
#include "surface/highlow.h"
#include "surface/synopmap.h"

namespace nv {

void RankHighsLows(MapView& view, int sign) {
    TOBSPlotter& p = OBSPlotter();
    const auto code = static_cast<std::uint16_t>(view.surfaceCode);
    ResetHitList();
    FindHighsLows(p, code, sign);
    ShowHighsLows(ExtremeList(), sign);
    HitListText(p, code, CurrentTerm().TermDateTime);
}

void ResetHitList() { ExtremeListClear(ExtremeList()); }

std::string SaveHitList(const MapView& view, const std::string& name) {
    if (!ExtremeListNotEmpty(ExtremeList()) || name.empty()) return {};
    const std::vector<std::string> lines =
        HitListLines(OBSPlotter(), static_cast<std::uint16_t>(view.surfaceCode), CurrentTerm().TermDateTime);
    if (lines.empty()) return {};
    const std::string path = NewNativePath("OUT\\" + name + ".out");
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    return textlines::WriteLinesAtomic(path, lines) ? path : std::string();
}

}  // namespace nv
