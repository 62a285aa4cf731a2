/*
 * Gathers the language text numbers and fixed labels of the main window's controls into two lookup
 * tables. Each table is built once, on its first use. The parameter items from ParamItems go in
 * first with their own captions, hints and labels, and the fixed arrays of this file follow them.
 * MenuTextNumber searches MenuTexts from the front by object name and role, so when a name and
 * role occur twice, the earlier entry (a parameter item's) is the one returned.
 * NotAvailableMessage puts the language text of kNotAvailableText before a caption.
 */
#include "shell/menutexts.h"

#include <iterator>

#include "foundation/dlingua.h"
#include "shell/paramitems.h"

namespace nv {

namespace {

// The parameter items carry their own captions and hints (shell/paramtable.cpp);
// these are the window's other controls.
constexpr MenuText kOtherTexts[] = {
    {"SaveINIBtn", 351, TextRole::Hint},
    {"SaveasABCD", 352, TextRole::Caption},
    {"SaveFavoriteMN", 353, TextRole::Caption},
    {"MyFavoriteWindowMN", 354, TextRole::Caption},
    {"ConfigPanel", 355, TextRole::Caption},
    {"HilfeMN", 356, TextRole::Caption},
    {"HilfeInhaltMN", 357, TextRole::Caption},
    {"HelpBtn", 358, TextRole::Hint},
    {"LegendeMN", 359, TextRole::Caption},
    {"LegendeBtn", 360, TextRole::Hint},
    {"AboutMN", 361, TextRole::Caption},
    {"IconCatalogueMN", 6500, TextRole::Caption},
    {"IconAllMN", 6501, TextRole::Caption},
    {"IconWeatherMN", 6503, TextRole::Caption},
    {"IconGroundMN", 6504, TextRole::Caption},
    {"IconCloudsMN", 6505, TextRole::Caption},
    {"OpenFCSMN", 1904, TextRole::Caption},
    {"OpenTempsMN", 1905, TextRole::Caption},
    {"OpenFCTMN", 1906, TextRole::Caption},
    {"DeleteObsMN", 366, TextRole::Caption},
    {"ShowHiddenMN", 367, TextRole::Caption},
    {"HitListBtn", 371, TextRole::Hint},
    {"SynopBtn", 377, TextRole::Hint},
    {"TempBtn", 378, TextRole::Hint},
    {"KlimaBtn", 379, TextRole::Hint},
    {"WindMN", 599, TextRole::Caption},
    // tools menu
    {"ToolsMenu", 470, TextRole::Caption},
    {"DistanzenMN", 471, TextRole::Caption},
    {"VgeoMN", 600, TextRole::Caption},
    {"TrueWindSeaMN", 601, TextRole::Caption},
    {"WavesMN", 472, TextRole::Caption},
    {"WindProfMN", 473, TextRole::Caption},
    {"GradientWindMN", 474, TextRole::Caption},
    {"WindScaleMN", 603, TextRole::Caption},
    {"SunMoon2MN", 475, TextRole::Caption},
    {"SunMoonMN", 476, TextRole::Caption},
    {"SunMoonTMN", 6713, TextRole::Caption},
    {"CloseNavBoxBtn", 477, TextRole::Hint},
    {"InsertTextMN", 1950, TextRole::Caption},
    {"OBScopyMN", 1952, TextRole::Caption},
    {"TempCopyMN", 1953, TextRole::Caption},
    {"StationCopyMN", 1954, TextRole::Caption},
    {"CopySingleOBSMN", 1955, TextRole::Caption},
    {"LoadTextMN", 1956, TextRole::Caption},
    {"DeleteAllTextMN", 1957, TextRole::Caption},
    {"VollbildMN", 1958, TextRole::Caption},
    {"SplitWorldMN", 1959, TextRole::Caption},
    {"TransformWorldMN", 1960, TextRole::Caption},
    {"CreateIsoDCBMN", 1961, TextRole::Caption},
    {"SelBtn", 1962, TextRole::Hint},
    {"AllSelBtn", 1963, TextRole::Hint},
    {"RIVBtn", 1964, TextRole::Hint},
    {"BDYBtn", 1965, TextRole::Hint},
    {"BDY2Btn", 1966, TextRole::Hint},
    {"BDY3Btn", 1967, TextRole::Hint},
    {"PrintHdrBtn", 1968, TextRole::Hint},
    {"BreakBtn", 1969, TextRole::Hint},
    {"HiddenFunctionsBtn", 1970, TextRole::Hint},
    {"ArrowMN", 1975, TextRole::Caption},
    {"FontSizeSpinButton", 392, TextRole::Hint},
    {"SettingsBtn", 448, TextRole::Hint},
    // menus, right-button menus and buttons of the window, and the print option box
    {"FileMenu", 484, TextRole::Caption},
    {"ParamMenu", 485, TextRole::Caption},
    {"MapMenu", 486, TextRole::Caption},
    {"TimeScrollMenu", 487, TextRole::Caption},
    {"SaveINIMN", 488, TextRole::Caption},
    {"OpenFileMN", 489, TextRole::Caption},
    {"OpenSynopMN", 490, TextRole::Caption},
    {"SingleDateMN", 491, TextRole::Caption},
    {"ServerThisDateMN", 492, TextRole::Caption},
    {"ServerSingleDateMN", 493, TextRole::Caption},
    {"ServerTimeSpanMN", 494, TextRole::Caption},
    {"Server24hMN", 495, TextRole::Caption},
    {"PrintMN", 496, TextRole::Caption},
    {"SaveMapMN", 497, TextRole::Caption},
    {"ExitMN", 498, TextRole::Caption},
    {"KarteMN", 499, TextRole::Caption},
    {"SettingsMenu", 394, TextRole::Caption},
    {"PresentCfgMN", 395, TextRole::Caption},
    {"SearchSettingsMN", 396, TextRole::Caption},
    {"PathCFGMN", 397, TextRole::Caption},
    {"PolygonCfgMN", 398, TextRole::Caption},
    {"BitmapCFGMN", 399, TextRole::Caption},
    {"GTSmn", 400, TextRole::Caption},
    {"StepOutMN", 401, TextRole::Caption},
    {"ChangeDateMN", 402, TextRole::Caption},
    {"MeridianMN", 403, TextRole::Caption},
    {"EditTextMN", 1951, TextRole::Caption},
    {"DeleteTextMN", 405, TextRole::Caption},
    {"SaveTextMN", 406, TextRole::Caption},
    {"ProjektionMN", 407, TextRole::Caption},
    {"PlattkarteMN", 408, TextRole::Caption},
    {"MercatorMN", 409, TextRole::Caption},
    {"StereoMN", 410, TextRole::Caption},
    {"PolarMN", 411, TextRole::Caption},
    {"HelpMenu", 412, TextRole::Caption},
    {"OriginalmeldungMN", 449, TextRole::Caption},
    {"TimeSeriesMN", 450, TextRole::Caption},
    {"TSSymbolMN", 451, TextRole::Caption},
    {"TSAlphanumMN", 452, TextRole::Caption},
    {"TSdia1mn", 453, TextRole::Caption},
    {"TSdia3mn", 454, TextRole::Caption},
    {"TSdia6mn", 455, TextRole::Caption},
    {"TSdia12mn", 456, TextRole::Caption},
    {"TSdia24mn", 457, TextRole::Caption},
    {"TSDia10MN", 458, TextRole::Caption},
    {"TSDia0MN", 459, TextRole::Caption},
    {"DeleteCopiesMN", 460, TextRole::Caption},
    {"TempTableMN", 461, TextRole::Caption},
    {"TempSeriesMN", 462, TextRole::Caption},
    {"Deg10MN", 463, TextRole::Caption},
    {"DegMinMN", 464, TextRole::Caption},
    {"DegMin10MN", 465, TextRole::Caption},
    {"PixelMN", 466, TextRole::Caption},
    {"CursorKarteMN", 467, TextRole::Caption},
    {"SearchBtn", 468, TextRole::Hint},
    {"RefreshBtn", 469, TextRole::Hint},
    {"ShowFileMN", 480, TextRole::Caption},
    {"SeeReiseStatMN", 481, TextRole::Caption},
    {"ZoomInMN", 500, TextRole::Caption},
    {"ZoomOutMN", 501, TextRole::Caption},
    {"StepInMN", 502, TextRole::Caption},
    {"ZoomInPopMN", 503, TextRole::Caption},
    {"ZoomOutPopMN", 504, TextRole::Caption},
    {"NachbarMN", 505, TextRole::Caption},
    {"KartePopMN", 506, TextRole::Caption},
    {"KlimaBtn", 507, TextRole::Caption},
    {"NowBtn", 8620, TextRole::Caption},
    {"autoTimeScrollMN", 508, TextRole::Caption},
    {"TimeScrollyearMN", 509, TextRole::Caption},
    {"TimeScrollmonthMN", 510, TextRole::Caption},
    {"TimeScrollweekMN", 511, TextRole::Caption},
    {"TimeScroll72MN", 512, TextRole::Caption},
    {"TimeScroll48MN", 513, TextRole::Caption},
    {"TimeScroll24MN", 514, TextRole::Caption},
    {"TimeScroll12MN", 515, TextRole::Caption},
    {"TimeScroll6MN", 516, TextRole::Caption},
    {"TimeScroll3MN", 517, TextRole::Caption},
    {"TimeScroll1MN", 518, TextRole::Caption},
    {"TimeScroll30MN", 519, TextRole::Caption},
    {"TimeScroll10MN", 520, TextRole::Caption},
    {"ParamGroup1", 521, TextRole::Caption},
    {"ParamGroup2", 522, TextRole::Caption},
    {"ParamGroup3", 523, TextRole::Caption},
    {"ParamGroup4", 524, TextRole::Caption},
    {"ParamGroup5", 525, TextRole::Caption},
    {"ParamGroup6", 526, TextRole::Caption},
    {"ParamGroup7", 527, TextRole::Caption},
    {"ParamGroup8", 528, TextRole::Caption},
    {"ParamGroup9", 529, TextRole::Caption},
    {"ParamClimateMenu", 530, TextRole::Caption},
    {"PrintOptionBox", 531, TextRole::Caption},
    {"PrintFormatGroup", 532, TextRole::Caption},
    {"PrintFormatGroupItem0", 533, TextRole::Caption},
    {"PrintFormatGroupItem1", 534, TextRole::Caption},
    {"PrintModeGroup", 535, TextRole::Caption},
    {"PrintModeGroupItem1", 536, TextRole::Caption},
    {"PrintColorGroup", 537, TextRole::Caption},
    {"PrintColorGroupItem0", 538, TextRole::Caption},
    {"PrintColorGroupItem1", 539, TextRole::Caption},
    {"PrintDestinationGroup", 540, TextRole::Caption},
    {"PrintDestinationGroupItem0", 541, TextRole::Caption},
    {"PrintDestinationGroupItem1", 542, TextRole::Caption},
    {"PrintDestinationGroupItem2", 543, TextRole::Caption},
    {"PrintHeaderGroup", 544, TextRole::Caption},
    {"PrintHdrTxtBtn", 549, TextRole::Caption},
    {"PrinterFontBtn", 550, TextRole::Caption},
    {"PrintCancelBtn", 551, TextRole::Caption},
};

// Plain captions for controls that have no language text. FixedLabels appends them after the
// labels the parameter items carry, so they always sit at the end of that table.
constexpr FixedLabel kOtherLabels[] = {
    {"HardcopyBtn", "Hardcopy"},
    {"HitListBtn", "Hit"},
    {"ZoomInBtn", "Zoom In"},
    {"ZoomOutBtn", "Zoom Out"},
};

}  // namespace

// The table is a function-local static, so it is built on the first call and every later call
// returns the same vector. The rows copy the text numbers and name pointers, so later changes to
// ParamItems do not reach the table.
const std::vector<MenuText>& MenuTexts() {
    static const std::vector<MenuText> table = [] {
        std::vector<MenuText> t;
        // An item can add two rows, one per role. A text number of 0 or below means the item has
        // no text of that role and adds nothing. For example, an item with caption text 0 and hint
        // 380 adds only a Hint row.
        for (const ParamItem& i : ParamItems()) {
            if (i.caption.text > 0) t.push_back({i.objectName, i.caption.text, TextRole::Caption});
            if (i.hint > 0) t.push_back({i.objectName, i.hint, TextRole::Hint});
        }
        // kOtherTexts comes after all item rows. MenuTextNumber returns the first match, so an
        // item's number wins over an entry here with the same object name and role.
        t.insert(t.end(), std::begin(kOtherTexts), std::end(kOtherTexts));
        return t;
    }();
    // The reference stays valid for the rest of the run, because it points at the static table.
    return table;
}

// Built once, on first use, in the same way as MenuTexts.
const std::vector<FixedLabel>& FixedLabels() {
    static const std::vector<FixedLabel> table = [] {
        std::vector<FixedLabel> t;
        // An item adds a fixed label only when its caption.label is non-null; items that carry
        // only a language text add nothing here.
        for (const ParamItem& i : ParamItems())
            if (i.caption.label) t.push_back({i.objectName, i.caption.label});
        // The four fixed labels of kOtherLabels follow the items' labels.
        t.insert(t.end(), std::begin(kOtherLabels), std::end(kOtherLabels));
        return t;
    }();
    return table;
}

// Walks the whole table on each call, and both the object name and the role must match. For
// example, "KlimaBtn" is listed as a Hint with 379 and as a Caption with 507, so the role decides
// which number comes back. Every stored number is positive: items are filtered to above 0 and
// kOtherTexts holds only positive numbers. A result of 0 therefore means no text.
int MenuTextNumber(std::string_view objectName, TextRole role) {
    for (const auto& t : MenuTexts())
        if (t.role == role && objectName == t.objectName) return t.text;
    return 0;
}

// The caption follows the language text after one blank; GetLangText gives the text in the current
// language.
std::string NotAvailableMessage(const std::string& caption) {
    return GetLangText(kNotAvailableText) + " " + caption;
}

}  // namespace nv
