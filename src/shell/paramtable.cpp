#include "shell/paramtable.h"

#include <algorithm>
#include <array>

#include "foundation/shellservices.h"

namespace nv {

namespace {

using F = ParamFamily;
using R = CodeRule;

ParamItem S(const char* name, int code, CodeRule rule = R::Fixed) {
    return {name, F::SurfaceItem, code, rule, 0, IsCodeAvailable(F::SurfaceItem, code)};
}
ParamItem U(const char* name, int code, int level = 0) {
    return {name, F::UpperAirItem, code, R::Fixed, level, IsCodeAvailable(F::UpperAirItem, code)};
}
ParamItem C(const char* name, int code) {
    return {name, F::ClimateItem, code, R::Fixed, 0, IsCodeAvailable(F::ClimateItem, code)};
}
// Controls of the upper-air map wait for its subsystem like its items.
ParamItem B(const char* name, ParamFamily family, int value, bool available = true) {
    return {name, family, value, R::Fixed, 0, available};
}

std::vector<ParamItem> BuildTable() {
    std::vector<ParamItem> t = {
        // station identity and time
        S("SNameMN", 1001),
        S("SKeziMN", 1002),
        S("SIcaoMN", 1003),
        S("SAmdaMN", 1004),
        S("SindexMN", 1005),
        S("ScodeMN", 1006),
        S("SIataMN", 1007),
        S("SisoMN", 1008),
        S("SwigosMN", 1009),
        S("sjmMN", 1011),
        S("smtMN", 1012),
        S("shmMN", 1013),
        S("SrefMN", 1022),
        S("SObsArtMN", 1023),
        S("ShoeheMN", 1024),
        S("SPECIpanel", 1023, R::SpeciToggle),
        // sea state
        S("MSeegangMN", 2011),
        S("MWindseeMN", 2012),
        S("MDuenungMN", 2013),
        S("MHsMN", 2014),
        S("DsVsMN", 2021),
        S("MIceBMN", 2022),
        S("MIceCMN", 2023),
        // wind
        S("FFdigMN", 3001),
        S("FiederTLMN", 3002),
        S("FFfiederMN", 3003),
        // pressure and gusts
        S("Dpot7MN", 4001),
        S("Dpot8MN", 4002),
        S("DQFFMN", 4011),
        S("DQFEMN", 4013),
        S("DQNHMN", 4014),
        S("DQFFTendMN", 4015),
        S("PKombiMN", 4016),
        S("BKombiMN", 4017),
        S("DTendMN", 4021),
        S("DTendcorMN", 4022),
        S("DTendIconMN", 4023),
        S("DTendpIconMN", 4024),
        S("DboeenMN", 4031, R::GustPeak),
        S("DGustFXMN", 4034, R::GustFx),
        S("DMaxwindMN", 4036, R::MaxWind),
        S("PQFFMN", 4101),
        S("PHKNMN", 4102),
        // temperatures
        S("TairMN", 5001),
        S("TaupMN", 5002),
        S("Tair5cmMN", 5003),
        S("TfeuchtMN", 5004),
        S("MTwMN", 5005),
        S("TKombiMN", 5006),
        S("TfKombiMN", 5007),
        S("XKombiMN", 5008),
        S("KtmaxMN", 5010),
        S("KtminMN", 5011),
        S("Ktmin5cmMN", 5012),
        S("TeqMN", 5020),
        S("TeqpotMN", 5021),
        S("TpotFMN", 5022),
        S("TpspotMN", 5023),
        S("TchillMN", 5024),
        S("TSchwueleMN", 5025),
        S("TfrzmslMN", 5026),
        S("TwbfrzmslMN", 5027),
        S("Bot000MN", 5030, R::SoilDepth),
        S("BotnumMN", 5037),
        S("BotminMN", 5038),
        S("BotfrzMN", 5039),
        S("BotProMN", 5040),
        S("TSpdMN", 5041),
        S("Tdiff5cm2mMN", 5042),
        S("TchilldiffMN", 5043),
        S("TdiffMN", 5044),
        S("TXdiffMN", 5045),
        S("TNdiffMN", 5046),
        S("TXTNMN", 5047),
        S("TNTXMn", 5048),
        S("XadifCliMN", 5050),
        S("nadifCliMN", 5051),
        S("MTwTlMN", 5052),
        S("MTwTdMN", 5053),
        S("TarFMN", 5060),
        // aviation
        S("CStateMN", 6001),
        S("CStatvisMN", 6002),
        S("CStatcigMN", 6003),
        S("GAF1MN", 6004),
        S("GAF2MN", 6005),
        S("GAFcigMN", 6006),
        // weather and clouds
        S("WMOMN", 7001),
        S("WKombiMN", 7002),
        S("WwxFM12MN", 7003),
        S("WwxICAOMN", 7004),
        S("WwxIconMN", 7005),
        S("WwxNLIconMN", 7006),
        S("WPictMN", 7007),
        S("Ww1MN", 7008),
        S("WvisMN", 7009),
        S("WviwowxMN", 7010),
        S("WciggndMN", 7011),
        S("WcigmslMN", 7012),
        S("WClCmChMN", 7013),
        S("WClMN", 7014),
        S("WClmhIconMN", 7015),
        S("WNClmhIconMN", 7016),
        S("W444TopMN", 7017),
        S("WPICMN", 7018),
        S("WcigvisMN", 7019),
        S("CKombiMN", 7020),
        S("VKombiMN", 7021),
        S("WWZMN", 7022),
        S("BlitzeMN", 7023),
        S("ww96MN", 7024),
        // forecast probabilities
        S("P_FX25MN", 8001),
        S("P_FX40MN", 8002),
        S("P_FX55MN", 8003),
        S("P_FOGMN", 8004),
        S("P_PRC12MN", 8005),
        S("P_SLD12MN", 8006),
        S("P_SLD06MN", 8007),
        S("P_LIQ06MN", 8008),
        S("P_FRZ06MN", 8009),
        S("P_TS12MN", 8010),
        S("P_TS06MN", 8011),
        S("P_RRR00MN", 8012),
        S("P_RRR02MN", 8013),
        S("P_RRR50MN", 8014),
        S("P_SUN00MN", 8015),
        S("P_SUN30MN", 8016),
        S("P_SUN60MN", 8017),
        // precipitation, snow, sunshine and radiation
        S("R1xMN", 9001),
        S("RRRMN", 9002),
        S("KsnowneuMN", 9003),
        S("KsnowgesMN", 9004),
        S("KsnowdifMN", 9005),
        S("KGroundStateMN", 9007),
        S("SSAMN", 9101),
        S("SSUMN", 9102),
        S("SSDastMN", 9103),
        S("SSDMN", 9104, R::Sunshine),
        S("SSDrelMN", 9107),
        S("GlobalMN", 9201, R::Radiation),
        S("DiffusMN", 9204, R::Radiation),
        S("LongwaveMN", 9207, R::Radiation),

        // upper-air map
        U("TempPreviewMN", 139),
        U("HodoPreviewMN", 140),
        U("GoldMN", 131),
        U("FrzLvlMN", 133),
        U("MaxVertShearMN", 141),
        U("TropopauseMN", 143),
        U("MaxwindMN", 144),
        U("CloudTopMN", 251),
        U("LowCloudMN", 252),
        U("SnowfallLvlMN", 138),
        U("TotalTotalsMN", 161),
        U("KOIndexMN", 162),
        U("DarkowMN", 163),
        U("Diff850_500MN", 164),
        U("ShowalterMN", 165),
        U("capeMN", 167),
        U("CapegustMN", 168),
        U("PPWMN", 169),
        U("TT200MN", 228, 200),
        U("TT250MN", 227, 250),
        U("TT300MN", 226, 300),
        U("TT500MN", 225, 500),
        U("TT700MN", 224, 700),
        U("TT850MN", 223, 850),
        U("TT925MN", 222, 925),
        U("TTSFCMN", 221, 1000),
        U("TP500MN", 235, 500),
        U("TP700MN", 234, 700),
        U("TP850MN", 233, 850),
        U("TP925MN", 232, 925),
        U("TPSFCMN", 231, 1000),
        U("RF500MN", 245, 500),
        U("RF700MN", 244, 700),
        U("RF850MN", 243, 850),
        U("RF925MN", 242, 925),
        U("RFSFCMN", 241, 1000),

        // climate map
        C("NxCliMN", 10001),
        C("NaCliMN", 10002),
        C("XaCliMN", 10003),
        C("XxCliMN", 10004),
        C("RRCliMN", 10005),
        C("RRsumCliMN", 10006),
        C("RDCliMN", 10007),
        C("SSDCliMN", 10009),
        C("SSDCliSumMN", 10010),
        C("TmCliMN", 10011),
        C("TwCliMN", 10012),
        C("Tw2CliMN", 10012),
        C("CliMN", 10013),

        // level and upper wind buttons of the upper-air map
        B("G200btn", F::LevelButton, 200),
        B("G250btn", F::LevelButton, 250),
        B("G300btn", F::LevelButton, 300),
        B("G500btn", F::LevelButton, 500),
        B("G700btn", F::LevelButton, 700),
        B("G850btn", F::LevelButton, 850),
        B("G925btn", F::LevelButton, 925),
        B("SFCbtn", F::LevelButton, 1000),
        B("FF850btn", F::UpperWindButton, 850),
        B("FF700btn", F::UpperWindButton, 700),
        B("FF500btn", F::UpperWindButton, 500),
        B("FF300btn", F::UpperWindButton, 300),

        // periods
        B("WindRef1btn", F::GustRefButton, 0),
        B("WindRef2btn", F::GustRefButton, 1),
        B("WindRef3btn", F::GustRefButton, 6),
        B("SSDRef0Btn", F::SunshineRefButton, 0),
        B("SSDRef1Btn", F::SunshineRefButton, 1),
        B("SSDRef24Btn", F::SunshineRefButton, 24),
        B("TRRR10btn", F::PrecipPeriodButton, 0),
        B("TRRR1btn", F::PrecipPeriodButton, 1),
        B("R1xMN", F::PrecipPeriodButton, 1),
        B("TRRR3btn", F::PrecipPeriodButton, 3),
        B("TRRR6btn", F::PrecipPeriodButton, 6),
        B("TRRR12btn", F::PrecipPeriodButton, 12),
        B("TRRR24btn", F::PrecipPeriodButton, 24),
        B("TRRRotherbtn", F::PrecipPeriodButton, 9),
        B("RRR0btn", F::PrecipClassButton, 1),
        B("RRR1btn", F::PrecipClassButton, 2),
        B("RRR10btn", F::PrecipClassButton, 3),
        B("AllTRRRbtn", F::AllPrecipButton, 0),
        B("TX1btn", F::ExtremePeriodButton, 1),
        B("TX6btn", F::ExtremePeriodButton, 6),
        B("TX12btn", F::ExtremePeriodButton, 12),
        B("bot000Btn", F::SoilDepthButton, 0),
        B("bot005Btn", F::SoilDepthButton, 5),
        B("bot010Btn", F::SoilDepthButton, 10),
        B("bot020Btn", F::SoilDepthButton, 20),
        B("bot050Btn", F::SoilDepthButton, 50),
        B("bot100Btn", F::SoilDepthButton, 100),
        B("bot200Btn", F::SoilDepthButton, 200),

        // units
        B("ktsBtn", F::WindUnitButton, 'K'),
        B("MpsBtn", F::WindUnitButton, 'M'),
        B("KmhBtn", F::WindUnitButton, 'H'),
        B("mphBtn", F::WindUnitButton, 'S'),
        B("BftBtn", F::WindUnitButton, 'B'),
        B("bftplusbtn", F::WindUnitButton, 'B'),
        B("CelsiusBtn", F::TempUnitButton, 0),
        B("CelsiusPointBtn", F::TempUnitButton, 1),
        B("Celsius10Btn", F::TempUnitButton, 2),
        B("FahrenheitBtn", F::TempUnitButton, 3),
        B("MillimeterBtn", F::PrecipUnitButton, 0),
        B("inchBtn", F::PrecipUnitButton, 1),
        B("KilometerBtn", F::VisUnitButton, 0),
        B("StatuteMileBtn", F::VisUnitButton, 1),
        B("NauticalMileBtn", F::VisUnitButton, 2),
        B("hpaBtn", F::PressureUnitButton, 0),
        B("dpaBtn", F::PressureUnitButton, 1),
        B("MeterBtn", F::HeightUnitButton, 0),
        B("FeetBtn", F::HeightUnitButton, 1),

        // weather and display switches
        B("SigwxBtn1", F::SigWxButton, 2),
        B("SigwxBtn2", F::SigWxButton, 8),
        B("SigwxBtn3", F::SigWxButton, 17),
        B("wxobsbtn", F::WxSourceButton, 1),
        B("wxautbtn", F::WxSourceButton, 2),
        B("WxFrameBtn", F::ToggleButton, 0),
        B("FarbCodeMSLbtn", F::ToggleButton, 0),
        B("NilBtn", F::ToggleButton, 0),
        B("PositionOffsetBtn", F::ToggleButton, 0),
        B("MarkerBtn", F::ToggleButton, 0),
        B("WindBtn", F::ToggleButton, 0),
        B("ww96Btn", F::ToggleButton, 7024),
        B("FCSdifBtn", F::ToggleButton, 0),
        B("PlusBtn", F::SpacingButton, -5),
        B("MinusBtn", F::SpacingButton, 5),
        B("ResetOverlapBtn", F::SpacingButton, 0),
        B("AllBtn", F::StationsButton, 1),
        B("FewBtn", F::StationsButton, 0),
        B("OBSCountPanel", F::StationsButton, -1),
        B("HiBtn", F::HiLoControl, 1),
        B("HiListMN", F::HiLoControl, 1),
        B("LoBtn", F::HiLoControl, -1),
        // commands of the upper-air map and the climate map
        B("DiagramMN", F::Command, 0),
        B("TempEvalMN", F::Command, 0),
        B("DiagramAppendMN", F::Command, 0),
        B("DiagramExchangeMN", F::Command, 0),
        B("KlimawerteMN", F::Command, 0),
    };
    return t;
}

bool InRange(int v, int a, int b) {
    return v >= a && v <= b;
}

struct LevelCode {
    int level, code;
};
constexpr std::array<LevelCode, 8> kTemperatureLevels{
    {{200, 228}, {250, 227}, {300, 226}, {500, 225}, {700, 224}, {850, 223}, {925, 222}, {1000, 221}}};
constexpr std::array<LevelCode, 5> kDewPointLevels{
    {{500, 235}, {700, 234}, {850, 233}, {925, 232}, {1000, 231}}};
constexpr std::array<LevelCode, 5> kHumidityLevels{
    {{500, 245}, {700, 244}, {850, 243}, {925, 242}, {1000, 241}}};

template <std::size_t N>
int CodeAt(const std::array<LevelCode, N>& family, int level) {
    for (const auto& e : family)
        if (e.level == level) return e.code;
    return 0;
}

// The level codes of the family the code belongs to, as one call per family.
template <class Fn>
int WithFamily(int code, Fn fn) {
    if (InRange(code, 221, 228)) return fn(kTemperatureLevels);
    if (InRange(code, 231, 235)) return fn(kDewPointLevels);
    if (InRange(code, 241, 245)) return fn(kHumidityLevels);
    return 0;
}

}  // namespace

bool IsCodeAvailable(ParamFamily family, int code) {
    switch (family) {
        // The surface plotter draws every code of the item table.
        case F::SurfaceItem: return true;
        case F::UpperAirItem:
            return true;
        case F::ClimateItem:
            return true;
        default:
            return true;
    }
}

const std::vector<ParamItem>& ParamItems() {
    static const std::vector<ParamItem> table = BuildTable();
    return table;
}

const ParamItem* FindParamItem(std::string_view objectName) {
    for (const auto& i : ParamItems())
        if (objectName == i.objectName) return &i;
    return nullptr;
}

const ParamItem* FindParamItem(std::string_view objectName, ParamFamily family) {
    for (const auto& i : ParamItems())
        if (i.family == family && objectName == i.objectName) return &i;
    return nullptr;
}

int SurfaceItemCode(const ParamItem& item, const PeriodChoice& p) {
    if (item.family != F::SurfaceItem) return 0;
    switch (item.rule) {
        case R::Fixed:
            return item.value;
        case R::GustPeak:
            return p.gustReference == 0 ? 4033 : p.gustReference == 1 ? 4032 : 4031;
        case R::GustFx:
            return p.gustReference == 1 ? 4035 : 4034;
        case R::MaxWind:
            return p.gustReference == 1 ? 4037 : 4036;
        case R::Sunshine:
            return p.sunshineReference == 0 ? 9105 : p.sunshineReference == 1 ? 9104 : 9106;
        case R::Radiation:
            return item.value + (p.sunshineReference == 0 ? 0 : p.sunshineReference == 1 ? 1 : 2);
        case R::SoilDepth:
            switch (p.soilDepth) {
                case 0:
                    return 5030;
                case 5:
                    return 5031;
                case 10:
                    return 5032;
                case 20:
                    return 5033;
                case 50:
                    return 5034;
                case 100:
                    return 5035;
                default:
                    return 5036;  // 200 cm, the deepest plotted layer
            }
        case R::SpeciToggle:
            return 0;
    }
    return 0;
}

std::vector<int> CodesOfItem(const ParamItem& item) {
    if (item.family == F::UpperAirItem || item.family == F::ClimateItem) return {item.value};
    if (item.family != F::SurfaceItem) return {};
    if (item.rule == R::SpeciToggle) return {item.value};
    std::vector<int> codes;
    for (int gust : {0, 1, 6})
        for (int sun : {0, 1, 24})
            for (int soil : {0, 5, 10, 20, 50, 100, 200}) {
                const int c = SurfaceItemCode(item, {gust, sun, soil});
                if (std::find(codes.begin(), codes.end(), c) == codes.end()) codes.push_back(c);
            }
    std::sort(codes.begin(), codes.end());
    return codes;
}

std::vector<const ParamItem*> ItemsForCode(ParamFamily family, int code) {
    std::vector<const ParamItem*> out;
    for (const auto& i : ParamItems()) {
        if (i.family != family) continue;
        const auto codes = CodesOfItem(i);
        if (std::find(codes.begin(), codes.end(), code) != codes.end()) out.push_back(&i);
    }
    return out;
}

int UpperAirLabelCode(std::string_view name, int currentLabel) {
    static constexpr std::array<std::pair<std::string_view, int>, 8> labels{{{"SNameMN", 1001},
                                                                             {"SObsArtMN", 1023},
                                                                             {"SKeziMN", 1002},
                                                                             {"SwigosMN", 1009},
                                                                             {"ShoeheMN", 1024},
                                                                             {"shmMN", 1013},
                                                                             {"smtMN", 1012},
                                                                             {"sjmMN", 1011}}};
    for (const auto& [n, code] : labels)
        if (n == name) return code;
    return currentLabel;
}

void ChooseSurfaceItem(MapChoice& m, const char* control) {
    const std::string_view name = control ? control : "";
    if (IsUpperAir(m.dataMode)) {
        m.upperAirLabel = UpperAirLabelCode(name, m.upperAirLabel);
        m.upperAirCode = m.upperAirLabel;
        return;
    }
    if (name != "SPECIpanel") m.rememberedCode = 0;
    int code = m.surfaceCode;
    if (control != nullptr) {
        const ParamItem* item = FindParamItem(name, ParamFamily::SurfaceItem);
        if (item == nullptr) {
            code = m.defaultCode;
        } else if (item->rule == CodeRule::SpeciToggle) {
            const CodeMemory t = SpeciToggle({m.surfaceCode, m.rememberedCode});
            code = t.code;
            m.rememberedCode = t.remembered;
        } else {
            code = SurfaceItemCode(*item, m.periods);
        }
    }
    m.surfaceCode = code;
    m.dataMode = DataMode::Synop;
    m.climateCode = 0;
}

void ChooseUpperAirItem(MapChoice& m, const char* control) {
    const ParamItem* item = control ? FindParamItem(control, ParamFamily::UpperAirItem) : nullptr;
    if (item != nullptr) {
        m.upperAirCode = item->value;
        if (item->level != 0) m.level = item->level;
    } else {
        const LevelChoice c = UpperAirCodeForLevel(m.upperAirCode, m.level);
        m.upperAirCode = c.code;
        m.level = c.level;
    }
    m.dataMode = DataMode::Temp;
    m.climateCode = 0;
}

bool ChooseClimateItem(MapChoice& m, const char* control) {
    const ParamItem* item = control ? FindParamItem(control, ParamFamily::ClimateItem) : nullptr;
    if (item == nullptr) return false;
    m.dataMode = DataMode::Climate;
    m.climateCode = item->value;
    m.lastClimateCode = item->value;
    return true;
}

void ChooseLevel(MapChoice& m, int level) {
    m.level = level;
    ChooseUpperAirItem(m, nullptr);
}

const char* GustReChoiceItem(int code) {
    if (code == 4017) return "BKombiMN";
    if (InRange(code, 4031, 4033)) return "DboeenMN";
    if (InRange(code, 4034, 4035)) return "DGustFXMN";
    if (InRange(code, 4036, 4037)) return "DMaxwindMN";
    return nullptr;
}

const char* SunshineReChoiceItem(int code) {
    if (InRange(code, 9104, 9106)) return "SSDMN";
    if (InRange(code, 9201, 9203)) return "GlobalMN";
    if (InRange(code, 9204, 9206)) return "DiffusMN";
    if (InRange(code, 9207, 9209)) return "LongwaveMN";
    return nullptr;
}

const char* ExtremeReChoiceItem(int code) {
    switch (code) {
        case 5010:
            return "KtmaxMN";
        case 5011:
            return "KtminMN";
        case 5045:
            return "TXdiffMN";
        case 5046:
            return "TNdiffMN";
        default:
            return nullptr;
    }
}

Rgb PrecipPeriodColour(int hours) {
    return hours >= 2 && hours != 24 ? Rgb::FromBgr(0x008000) : Rgb::FromBgr(0x0000FF);
}

namespace {
constexpr std::array<std::pair<int, int>, 7> kForecastDifference{
    {{5001, 8101}, {5010, 8102}, {5011, 8103}, {3001, 8104}, {4031, 8105}, {4011, 8106}, {7005, 8107}}};
}

int ForecastDifferenceSwap(int code) {
    for (const auto& [obs, diff] : kForecastDifference) {
        if (code == obs) return diff;
        if (code == diff) return obs;
    }
    return code;
}

bool IsForecastDifferenceCode(int code) {
    return InRange(code, 8101, 8107);
}

CodeMemory Ww96Toggle(bool down, CodeMemory s) {
    if (down) return {7024, s.code};
    // Nothing remembered (the button was released by another control): keep the map.
    return {s.remembered != 0 ? s.remembered : s.code, 0};
}

CodeMemory SpeciToggle(CodeMemory s) {
    if (s.remembered != 0) return {s.remembered, 0};
    return {1023, s.code};
}

int LevelOfUpperAirCode(int code) {
    return WithFamily(code, [code](const auto& family) {
        for (const auto& e : family)
            if (e.code == code) return e.level;
        return 0;
    });
}

bool LevelAvailable(int code, int level) {
    return WithFamily(code, [level](const auto& family) { return CodeAt(family, level); }) != 0;
}

LevelChoice UpperAirCodeForLevel(int code, int level) {
    const int c = WithFamily(code, [level](const auto& family) { return CodeAt(family, level); });
    if (c != 0) return {c, level};
    const int own = LevelOfUpperAirCode(code);
    return {code, own != 0 ? own : level};
}

WeatherRange PresentWeatherRange(bool observedDown, bool automaticDown) {
    if (observedDown && !automaticDown) return {100, 199};
    if (automaticDown && !observedDown) return {0, 99};
    return {0, 199};  // both, and neither: no report is hidden by its source
}

void ChooseStations(StationDisplay& d, std::string_view control) {
    if (control == "AllBtn")
        d.allStations = true;
    else if (control == "FewBtn")
        d.allStations = false;
    else if (control == "OBSCountPanel")
        d.allStations = !d.allStations;
    d.highs = d.lows = false;
}

int ChooseHighsLows(StationDisplay& d, const char* control) {
    d.allStations = false;
    if (control != nullptr) {
        const std::string_view c = control;
        d.highs = c == "HiBtn" || c == "HiListMN";
        d.lows = !d.highs;
    }
    return d.highs ? 1 : -1;
}

MarkersAndBarbs PressMarkerOrWind(MarkersAndBarbs m, std::string_view button, bool down) {
    if (button == "MarkerBtn") {
        m.markers = down;
        if (down) m.barbs = false;
    } else if (button == "WindBtn") {
        m.barbs = down;
        if (down) m.markers = false;
    }
    return m;
}

int ChangeOverlap(int spacing, std::string_view button) {
    if (button == "PlusBtn") return spacing - 5;
    if (button == "MinusBtn") return spacing + 5;
    if (button == "ResetOverlapBtn") return 0;
    return spacing;
}

int StepMonth(int month, int step) {
    int m = month + step;
    if (m < 1) m = 12;
    if (m > 12) m = 1;
    return m;
}

int FontLadderStep(int size, bool up) {
    static constexpr std::array<int, 8> ladder{8, 10, 12, 14, 18, 24, 36, 48};
    if (up) {
        for (int s : ladder)
            if (s > size) return s;
        return ladder.back();
    }
    for (auto it = ladder.rbegin(); it != ladder.rend(); ++it)
        if (*it < size) return *it;
    return ladder.front();
}

void StepSizeSpin(SizeSpinState& s, DataMode mode, int surfaceCode, int upperAirCode, bool up) {
    const int step = up ? 1 : -1;
    if (s.markers) {
        s.markerSize = std::clamp(s.markerSize + step, 1, 10);
        return;
    }
    const bool surface = IsSurface(mode);
    const bool temp = IsUpperAir(mode);
    if (surface && surfaceCode == 5040) {
        s.soilProfileScale = std::clamp(s.soilProfileScale + 10 * step, 50, 150);
    } else if (surface &&
               (surfaceCode == 7005 || surfaceCode == 7006 || surfaceCode == 7015 || surfaceCode == 7016)) {
        s.iconScaleStep = up ? 2 : 1;
    } else if (surface && InRange(surfaceCode, 2011, 2013)) {
        s.seaStateScale = std::clamp(s.seaStateScale + step, 1, 10);
    } else if (temp && (upperAirCode == 139 || upperAirCode == 140)) {
        s.previewSize = std::clamp(s.previewSize + 10 * step, 50, 150);
    } else {
        s.fontSize = FontLadderStep(s.fontSize, up);
    }
}

}  // namespace nv
