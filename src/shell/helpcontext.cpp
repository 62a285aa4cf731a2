/*
 * Maps map-parameter codes to documentation anchors and keeps the fixed list of every page and
 * anchor the program opens. AnchorsOfCodes builds its table once from the parameter items plus one
 * extra entry, and HelpAnchorOfCode reads it. GetHelpContext picks the page after a map change
 * from the data mode and that lookup. HelpAnchors is a separate literal list and is not derived
 * from the table.
 */
#include "shell/helpcontext.h"

#include <map>

#include "shell/paramitems.h"
#include "foundation/datamode.h"

namespace nv {

namespace {

// Snow depth as markers: documented with the snow codes, but no menu item
// chooses it.
constexpr int kSnowMarkerCode = 9006;

// Code -> anchor, from the parameter items; the first item of a code wins.
const std::map<int, std::string>& AnchorsOfCodes() {
    // The lambda runs only on the first call; later calls get the same map.
    static const std::map<int, std::string> anchors = [] {
        std::map<int, std::string> m;
        for (const ParamItem& item : ParamItems()) {
            // An item with a null anchor adds none of its codes.
            if (!item.anchor) continue;
            // emplace never overwrites, so when two items share a code, the one earlier in
            // ParamItems keeps it.
            for (int code : CodesOfItem(item)) m.emplace(code, item.anchor);
        }
        // This entry is added after the items, so it applies only when no item already claimed
        // this code.
        m.emplace(kSnowMarkerCode, "synmap.htm#snow");
        return m;
    }();
    return anchors;
}

}  // namespace

std::string HelpAnchorOfCode(int code) {
    const auto& anchors = AnchorsOfCodes();
    const auto it = anchors.find(code);
    // An unknown code gives an empty string, which callers take as "no anchor".
    return it == anchors.end() ? std::string() : it->second;
}

std::string GetHelpContext(DataMode dataMode, int code, const std::string& currentPage) {
    // Climate is checked before the lookup, so in climate mode even a code with an anchor leads to
    // the climate page.
    if (dataMode == DataMode::Climate) return "synclimat.htm";
    std::string anchor = HelpAnchorOfCode(code);
    // A code without an anchor returns currentPage unchanged, so the help window stays where it
    // was.
    return anchor.empty() ? currentPage : anchor;
}

const std::vector<std::string>& HelpAnchors() {
    // A literal list, built once; entries with the same page but different anchors count as
    // separate items.
    static const std::vector<std::string> anchors = {
        // start pages, search and index
        "welcome.htm",
        "welcome0.htm",
        "index.htm",
        "seek.htm",
        "keywords.htm",
        "vorlage.htm",
        "general.htm#timezone",
        "sunmoon.htm",
        "synseek.htm",
        // surface map and stations
        "nvstatinfo.htm#sname",
        "nvstatinfo.htm#shm",
        "nvstatinfo.htm#shoehe",
        "nvstatinfo.htm#sobsart",
        "synmap.htm#msee",
        "synmap.htm#dsvs",
        "synmap.htm#mice",
        "synmap.htm#wind",
        "synmap.htm#Dpot7",
        "synmap.htm#Dpot8",
        "synmap.htm#druck",
        "synmap.htm#kombi",
        "synmap.htm#tend",
        "synmap.htm#PHKN",
        "synmap.htm#tair",
        "synmap.htm#humid",
        "synmap.htm#mtw",
        "synmap.htm#extrem",
        "synmap.htm#tchill",
        "synmap.htm#tschwuele",
        "synmap.htm#tfrzmsl",
        "synmap.htm#cstate",
        "synmap.htm#wvis",
        "synmap.htm#wcig",
        "synmap.htm#gafor",
        "synmap.htm#wwx",
        "synmap.htm#WPict",
        "synmap.htm#wcloud",
        "synmap.htm#precip",
        "synmap.htm#snow",
        "synmap.htm#ssd",
        "synhit.htm",
        "synclimat.htm",
        "synclimat.htm#jahr",
        "synstation.htm",
        "synstation.htm#serie",
        "synstation.htm#tabelle",
        "synstation.htm#film",
        // upper air
        "tlmap.htm#gold",
        "tlmap.htm#frzlvl",
        "tlmap.htm#snowlevel",
        "tlmap.htm#maxshear",
        "tlmap.htm#maxwind",
        "tlmap.htm#indices",
        "tlmap.htm#standard",
        "tlmap.htm#tops",
        "tlmap.htm#lowcl",
        "tlstation.htm#tabelle",
        "tlstation.htm#serie",
        "tldiagram.htm",
        "tldiagram.htm#print",
        "tlevaluate.htm",
        "tlevaluate.htm#wind",
        "tlevaluate.htm#tmax",
        "tlevaluate.htm#tadv",
        "tlevaluate.htm#snow",
        "tlevaluate.htm#plus",
        "tlevaluate.htm#list",
        "tlevaluate.htm#inv",
        "tlevaluate.htm#frz",
        "tlevaluate.htm#fogslv",
        "tlevaluate.htm#fogfrm",
        "tlevaluate.htm#cloud",
        "tlconvect.htm",
        "tlconvect.htm#freeconv",
        "tlconvect.htm#thermik",
        "tlconvect.htm#lift",
        "tlconvect.htm#indices",
        "tlconvect.htm#cumulus",
        "tlprofile.htm",
        "tlprofile.htm#top",
        "tlprofile.htm#tdif",
        "tlprofile.htm#stratus",
        "tlprofile.htm#sonic",
        "tlprofile.htm#rich",
        "tlprofile.htm#radar",
        "tlprofile.htm#pseud",
        "profile.htm#tdif",
        "profile.htm#shear",
        "lxtemp.htm#humid",
    };
    return anchors;
}

}  // namespace nv
