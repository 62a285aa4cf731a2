/*
 * Builds the table of parameter items and turns presses of those controls into changes of the
 * map's choices. The constexpr rows of kItems are copied once into the static table behind
 * ParamItems, and every lookup scans that table in row order, so the first matching row wins.
 * SurfaceItemCode turns a surface item plus the current period choices into one code, and
 * CodesOfItem lists every code an item can yield over all period choices. The Choose functions
 * rewrite a MapChoice: data mode, codes, level and the remembered code of a toggle. Three level
 * families tie upper-air codes to hPa levels, and the remaining helpers compute small button-state
 * transitions.
 */
#include "shell/paramtable.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "foundation/datamode.h"

namespace nv {

namespace {

using F = ParamFamily;
using R = CodeRule;

// Each item carries what its control shows (caption, hint) and the help
// anchor of its codes. Whether an item's code is available is filled in below.
constexpr ParamItem S(const char* name, int code, ItemCaption caption, const char* anchor = nullptr,
                      int hint = 0, CodeRule rule = R::Fixed) {
    // Field order here matches ParamItem's declaration (objectName, family, value, rule, level,
    // available, caption, hint, anchor), so each positional value lands in its field; a reordered
    // struct would silently misassign these.
    return {name, F::SurfaceItem, code, rule, 0, true, caption, hint, anchor};
}
constexpr ParamItem U(const char* name, int code, ItemCaption caption, const char* anchor = nullptr,
                      int hint = 0) {
    // Upper-air items built here carry level 0, so choosing one keeps the map's current level (see
    // ChooseUpperAirItem); only UL rows move the level.
    return {name, F::UpperAirItem, code, R::Fixed, 0, true, caption, hint, anchor};
}
// An upper-air item of one level (hPa).
constexpr ParamItem UL(const char* name, int code, int level, ItemCaption caption, const char* anchor) {
    // The level given here is copied into m.level when the item is chosen, e.g. TT500MN sets code
    // 225 and level 500.
    return {name, F::UpperAirItem, code, R::Fixed, level, true, caption, 0, anchor};
}
constexpr ParamItem C(const char* name, int code, ItemCaption caption) {
    // Climate rows leave hint and anchor at their member defaults (0 and nullptr) through
    // aggregate initialisation.
    return {name, F::ClimateItem, code, R::Fixed, 0, true, caption};
}
// Controls of the upper-air map wait for its subsystem like its items.
constexpr ParamItem B(const char* name, ParamFamily family, int value, ItemCaption caption = {}, int hint = 0,
                      bool available = true) {
    // Buttons keep whatever availability is passed here; BuildTable recomputes it only for the
    // three item families.
    return {name, family, value, R::Fixed, 0, available, caption, hint};
}

// Row order matters: FindParamItem without a family returns the first row of a name, so R1xMN
// resolves to its surface row (9001) and not to its later precipitation-period row. Several rows
// share a value on purpose of the lookup by code: SObsArtMN and SPECIpanel both carry 1023,
// TwCliMN and Tw2CliMN both 10012, BftBtn and bftplusbtn both 'B'; ItemsForCode returns all of
// them.
constexpr ParamItem kItems[] = {
    // station identity and time
    S("SNameMN", 1001, 161, "nvstatinfo.htm#sname"),
    S("SKeziMN", 1002, "WMO Code", "nvstatinfo.htm#sname", 162),
    S("SIcaoMN", 1003, "ICAO Code", "nvstatinfo.htm#sname", 163),
    S("SAmdaMN", 1004, 164, "nvstatinfo.htm#sname"),
    S("SindexMN", 1005, 165, "nvstatinfo.htm#sname"),
    S("ScodeMN", 1006, 166),
    S("SIataMN", 1007, 167),
    S("SisoMN", 1008, 168),
    S("SwigosMN", 1009, "WIGOS Code", "nvstatinfo.htm#sname", 169),
    S("sjmMN", 1011, 170, "nvstatinfo.htm#shm"),
    S("smtMN", 1012, 171, "nvstatinfo.htm#shm"),
    S("shmMN", 1013, 172, "nvstatinfo.htm#shm"),
    S("SrefMN", 1022, 173, "nvstatinfo.htm#shoehe"),
    S("SObsArtMN", 1023, 174, "nvstatinfo.htm#sobsart"),
    S("ShoeheMN", 1024, 175, "nvstatinfo.htm#shoehe"),
    S("SPECIpanel", 1023, "Sel", "nvstatinfo.htm#sobsart", 176, R::SpeciToggle),
    // sea state
    S("MSeegangMN", 2011, 177, "synmap.htm#msee"),
    S("MWindseeMN", 2012, 178, "synmap.htm#msee"),
    S("MDuenungMN", 2013, 179, "synmap.htm#msee"),
    S("MHsMN", 2014, 180),
    S("DsVsMN", 2021, 181, "synmap.htm#dsvs"),
    S("MIceBMN", 2022, 182, "synmap.htm#mice"),
    S("MIceCMN", 2023, 183, "synmap.htm#mice"),
    // wind
    S("FFdigMN", 3001, 184, "synmap.htm#wind"),
    // 3002 draws barbs and speeds, 3003 barbs alone
    S("FiederTLMN", 3002, 186, "synmap.htm#wind"),
    S("FFfiederMN", 3003, 185, "synmap.htm#wind"),
    // pressure and gusts
    S("Dpot7MN", 4001, 187, "synmap.htm#Dpot7"),
    S("Dpot8MN", 4002, 188, "synmap.htm#Dpot8"),
    S("DQFFMN", 4011, "QFF", "synmap.htm#druck", 189),
    S("DQFEMN", 4013, "QFE", nullptr, 190),
    S("DQNHMN", 4014, "QNH", nullptr, 191),
    S("DQFFTendMN", 4015, 192, "synmap.htm#druck"),
    S("PKombiMN", 4016, 193, "synmap.htm#kombi"),
    S("BKombiMN", 4017, 194, "synmap.htm#kombi"),
    S("DTendMN", 4021, 195, "synmap.htm#tend"),
    S("DTendcorMN", 4022, 196, "synmap.htm#tend"),
    S("DTendIconMN", 4023, 197, "synmap.htm#tend"),
    S("DTendpIconMN", 4024, 198, "synmap.htm#tend"),
    S("DboeenMN", 4031, 199, "synmap.htm#wind", 0, R::GustPeak),
    S("DGustFXMN", 4034, 200, "synmap.htm#wind", 0, R::GustFx),
    S("DMaxwindMN", 4036, 201, "synmap.htm#wind", 0, R::MaxWind),
    S("PQFFMN", 4101, 202, "synmap.htm#druck"),
    S("PHKNMN", 4102, 203, "synmap.htm#PHKN"),
    // temperatures
    S("TairMN", 5001, 204, "synmap.htm#tair"),
    S("TaupMN", 5002, 205, "synmap.htm#humid"),
    S("Tair5cmMN", 5003, 206, "synmap.htm#tair"),
    S("TfeuchtMN", 5004, 207, "synmap.htm#humid"),
    S("MTwMN", 5005, 208, "synmap.htm#mtw"),
    S("TKombiMN", 5006, 209, "synmap.htm#kombi"),
    S("TfKombiMN", 5007, 210, "synmap.htm#kombi"),
    S("XKombiMN", 5008, 211, "synmap.htm#kombi"),
    S("KtmaxMN", 5010, "Tmax", "synmap.htm#extrem", 212),
    S("KtminMN", 5011, "Tmin", "synmap.htm#extrem", 213),
    S("Ktmin5cmMN", 5012, 214, "synmap.htm#extrem"),
    S("TeqMN", 5020, 215, "synmap.htm#humid"),
    S("TeqpotMN", 5021, 216, "synmap.htm#humid"),
    S("TpotFMN", 5022, 217, "synmap.htm#humid"),
    S("TpspotMN", 5023, 218, "synmap.htm#humid"),
    S("TchillMN", 5024, 219, "synmap.htm#tchill"),
    S("TSchwueleMN", 5025, 220, "synmap.htm#tschwuele"),
    S("TfrzmslMN", 5026, 221, "synmap.htm#tfrzmsl"),
    S("TwbfrzmslMN", 5027, 222, "synmap.htm#tfrzmsl"),
    S("Bot000MN", 5030, 223, nullptr, 0, R::SoilDepth),
    S("BotnumMN", 5037, 224),
    S("BotminMN", 5038, 225),
    S("BotfrzMN", 5039, 226),
    S("BotProMN", 5040, 227),
    S("TSpdMN", 5041, 228, "synmap.htm#humid"),
    S("Tdiff5cm2mMN", 5042, 229, "synmap.htm#tair"),
    S("TchilldiffMN", 5043, 230, "synmap.htm#tchill"),
    S("TdiffMN", 5044, 231, "synmap.htm#humid"),
    S("TXdiffMN", 5045, 232),
    S("TNdiffMN", 5046, 233),
    S("TXTNMN", 5047, 234),
    S("TNTXMn", 5048, 235),
    S("XadifCliMN", 5050, 236),
    S("nadifCliMN", 5051, 237),
    S("MTwTlMN", 5052, 238, "synmap.htm#mtw"),
    S("MTwTdMN", 5053, 239, "synmap.htm#mtw"),
    S("TarFMN", 5060, 240, "synmap.htm#humid"),
    // aviation
    S("CStateMN", 6001, 241, "synmap.htm#cstate"),
    S("CStatvisMN", 6002, 242, "synmap.htm#wvis"),
    S("CStatcigMN", 6003, 243, "synmap.htm#wcig"),
    S("GAF1MN", 6004, "GAFOR", "synmap.htm#gafor", 244),
    S("GAF2MN", 6005, 245, "synmap.htm#gafor"),
    S("GAFcigMN", 6006, 246, "synmap.htm#wcig"),
    // weather and clouds
    S("WMOMN", 7001, 247, "synmap.htm#kombi"),
    S("WKombiMN", 7002, 248),
    S("WwxFM12MN", 7003, 249, "synmap.htm#wwx"),
    S("WwxICAOMN", 7004, 250, "synmap.htm#wwx"),
    S("WwxIconMN", 7005, 251, "synmap.htm#wwx"),
    S("WwxNLIconMN", 7006, 252, "synmap.htm#wwx"),
    S("WPictMN", 7007, 253, "synmap.htm#WPict"),
    S("Ww1MN", 7008, 254, "synmap.htm#wwx"),
    S("WvisMN", 7009, 255, "synmap.htm#wvis"),
    S("WviwowxMN", 7010, 256, "synmap.htm#kombi"),
    S("WciggndMN", 7011, "Ceiling", "synmap.htm#wcig", 257),
    S("WcigmslMN", 7012, 258, "synmap.htm#wcig"),
    S("WClCmChMN", 7013, 259, "synmap.htm#wcloud"),
    S("WClMN", 7014, 260, "synmap.htm#wcloud"),
    S("WClmhIconMN", 7015, 261, "synmap.htm#wcloud"),
    S("WNClmhIconMN", 7016, 262, "synmap.htm#wcloud"),
    S("W444TopMN", 7017, 263, "synmap.htm#wcloud"),
    S("WPICMN", 7018, 264),
    S("WcigvisMN", 7019, 265, "synmap.htm#wcig"),
    S("CKombiMN", 7020, 266, "synmap.htm#kombi"),
    S("VKombiMN", 7021, 267, "synmap.htm#kombi"),
    S("WWZMN", 7022, 268),
    S("BlitzeMN", 7023, 269),
    S("ww96MN", 7024, 270),
    // forecast probabilities
    S("P_FX25MN", 8001, 271),
    S("P_FX40MN", 8002, 272),
    S("P_FX55MN", 8003, 273),
    S("P_FOGMN", 8004, 274),
    S("P_PRC12MN", 8005, 275),
    S("P_SLD12MN", 8006, 276),
    S("P_SLD06MN", 8007, 277),
    S("P_LIQ06MN", 8008, 278),
    S("P_FRZ06MN", 8009, 279),
    S("P_TS12MN", 8010, 280),
    S("P_TS06MN", 8011, 281),
    S("P_RRR00MN", 8012, 282),
    S("P_RRR02MN", 8013, 283),
    S("P_RRR50MN", 8014, 284),
    S("P_SUN00MN", 8015, 285),
    S("P_SUN30MN", 8016, 286),
    S("P_SUN60MN", 8017, 287),
    // precipitation, snow, sunshine and radiation
    S("R1xMN", 9001, 288, "synmap.htm#precip"),
    S("RRRMN", 9002, 289, "synmap.htm#precip"),
    S("KsnowneuMN", 9003, 290, "synmap.htm#snow"),
    S("KsnowgesMN", 9004, 291, "synmap.htm#snow"),
    S("KsnowdifMN", 9005, 292, "synmap.htm#snow"),
    S("KGroundStateMN", 9007, 293, "synmap.htm#snow"),
    S("SSAMN", 9101, 294, "synmap.htm#ssd"),
    S("SSUMN", 9102, 295, "synmap.htm#ssd"),
    S("SSDastMN", 9103, 296, "synmap.htm#ssd"),
    S("SSDMN", 9104, 297, "synmap.htm#ssd", 0, R::Sunshine),
    S("SSDrelMN", 9107, 298, "synmap.htm#ssd"),
    S("GlobalMN", 9201, 299, nullptr, 0, R::Radiation),
    S("DiffusMN", 9204, 300, nullptr, 0, R::Radiation),
    S("LongwaveMN", 9207, 301, nullptr, 0, R::Radiation),

    // upper-air map
    U("TempPreviewMN", 139, 302),
    U("HodoPreviewMN", 140, 303),
    U("GoldMN", 131, 304, "tlmap.htm#gold"),
    U("FrzLvlMN", 133, 305, "tlmap.htm#frzlvl"),
    U("MaxVertShearMN", 141, 306, "tlmap.htm#maxshear"),
    U("TropopauseMN", 143, 307, "tlmap.htm#maxwind"),
    U("MaxwindMN", 144, 308, "tlmap.htm#maxwind"),
    U("CloudTopMN", 251, 309, "tlmap.htm#tops"),
    U("LowCloudMN", 252, 310, "tlmap.htm#lowcl"),
    U("SnowfallLvlMN", 138, 311, "tlmap.htm#snowlevel"),
    U("TotalTotalsMN", 161, "Total-Totals", "tlmap.htm#indices", 312),
    U("KOIndexMN", 162, "KO-Index", "tlmap.htm#indices", 313),
    U("DarkowMN", 163, "Darkow-Index", "tlmap.htm#indices", 314),
    U("Diff850_500MN", 164, 315, "tlmap.htm#indices"),
    U("ShowalterMN", 165, "Showalter", nullptr, 316),
    U("capeMN", 167, "CAPE", nullptr, 317),
    U("CapegustMN", 168, 318),
    U("PPWMN", 169, 319),
    UL("TT200MN", 228, 200, 320, "tlmap.htm#standard"),
    UL("TT250MN", 227, 250, 321, "tlmap.htm#standard"),
    UL("TT300MN", 226, 300, 322, "tlmap.htm#standard"),
    UL("TT500MN", 225, 500, 323, "tlmap.htm#standard"),
    UL("TT700MN", 224, 700, 324, "tlmap.htm#standard"),
    UL("TT850MN", 223, 850, 325, "tlmap.htm#standard"),
    UL("TT925MN", 222, 925, 326, "tlmap.htm#standard"),
    UL("TTSFCMN", 221, 1000, 327, "tlmap.htm#standard"),
    UL("TP500MN", 235, 500, 328, "tlmap.htm#standard"),
    UL("TP700MN", 234, 700, 329, "tlmap.htm#standard"),
    UL("TP850MN", 233, 850, 330, "tlmap.htm#standard"),
    UL("TP925MN", 232, 925, 331, "tlmap.htm#standard"),
    UL("TPSFCMN", 231, 1000, 332, "tlmap.htm#standard"),
    UL("RF500MN", 245, 500, 333, "tlmap.htm#standard"),
    UL("RF700MN", 244, 700, 334, "tlmap.htm#standard"),
    UL("RF850MN", 243, 850, 335, "tlmap.htm#standard"),
    UL("RF925MN", 242, 925, 336, "tlmap.htm#standard"),
    UL("RFSFCMN", 241, 1000, 337, "tlmap.htm#standard"),

    // climate map
    C("NxCliMN", 10001, 338),
    C("NaCliMN", 10002, 339),
    C("XaCliMN", 10003, 340),
    C("XxCliMN", 10004, 341),
    C("RRCliMN", 10005, 342),
    C("RRsumCliMN", 10006, 343),
    C("RDCliMN", 10007, 344),
    C("SSDCliMN", 10009, 345),
    C("SSDCliSumMN", 10010, 346),
    C("TmCliMN", 10011, 347),
    C("TwCliMN", 10012, 348),
    C("Tw2CliMN", 10012, 349),
    C("CliMN", 10013, 350),

    // level and upper wind buttons of the upper-air map
    B("G200btn", F::LevelButton, 200, "200 hPa"),
    B("G250btn", F::LevelButton, 250, "250 hPa"),
    B("G300btn", F::LevelButton, 300, "300 hPa"),
    B("G500btn", F::LevelButton, 500, "500 hPa"),
    B("G700btn", F::LevelButton, 700, "700 hPa"),
    B("G850btn", F::LevelButton, 850, "850 hPa"),
    B("G925btn", F::LevelButton, 925, "925 hPa"),
    B("SFCbtn", F::LevelButton, 1000, "SFC"),
    B("FF850btn", F::UpperWindButton, 850, "850 hPa"),
    B("FF700btn", F::UpperWindButton, 700, "700 hPa"),
    B("FF500btn", F::UpperWindButton, 500, "500 hPa"),
    B("FF300btn", F::UpperWindButton, 300, "300 hPa"),

    // periods
    B("WindRef1btn", F::GustRefButton, 0, 413),
    B("WindRef2btn", F::GustRefButton, 1, 414),
    B("WindRef3btn", F::GustRefButton, 6, 415),
    B("SSDRef0Btn", F::SunshineRefButton, 0, 416),
    B("SSDRef1Btn", F::SunshineRefButton, 1, 417),
    B("SSDRef24Btn", F::SunshineRefButton, 24, 418),
    B("TRRR10btn", F::PrecipPeriodButton, 0, 419),
    B("TRRR1btn", F::PrecipPeriodButton, 1, 420),
    B("R1xMN", F::PrecipPeriodButton, 1),
    B("TRRR3btn", F::PrecipPeriodButton, 3, 421),
    B("TRRR6btn", F::PrecipPeriodButton, 6, 422),
    B("TRRR12btn", F::PrecipPeriodButton, 12, 423),
    B("TRRR24btn", F::PrecipPeriodButton, 24, 424),
    B("TRRRotherbtn", F::PrecipPeriodButton, 9, 425),
    B("RRR0btn", F::PrecipClassButton, 1, 426),
    B("RRR1btn", F::PrecipClassButton, 2, 427),
    B("RRR10btn", F::PrecipClassButton, 3, 428),
    B("AllTRRRbtn", F::AllPrecipButton, 0, 429, 389),
    B("TX1btn", F::ExtremePeriodButton, 1, 430),
    B("TX6btn", F::ExtremePeriodButton, 6, 431),
    B("TX12btn", F::ExtremePeriodButton, 12, 432),
    B("bot000Btn", F::SoilDepthButton, 0, 433),
    B("bot005Btn", F::SoilDepthButton, 5, 434),
    B("bot010Btn", F::SoilDepthButton, 10, 435),
    B("bot020Btn", F::SoilDepthButton, 20, 436),
    B("bot050Btn", F::SoilDepthButton, 50, 437),
    B("bot100Btn", F::SoilDepthButton, 100, 438),
    B("bot200Btn", F::SoilDepthButton, 200, 439),

    // units
    B("ktsBtn", F::WindUnitButton, 'K', "kt"),
    B("MpsBtn", F::WindUnitButton, 'M', "mps"),
    B("KmhBtn", F::WindUnitButton, 'H', "km/h"),
    B("mphBtn", F::WindUnitButton, 'S', "mph"),
    B("BftBtn", F::WindUnitButton, 'B', "Bft"),
    B("bftplusbtn", F::WindUnitButton, 'B', 447),
    B("CelsiusBtn", F::TempUnitButton, 0, 440),
    B("CelsiusPointBtn", F::TempUnitButton, 1, 441),
    B("Celsius10Btn", F::TempUnitButton, 2, 442),
    B("FahrenheitBtn", F::TempUnitButton, 3, 443),
    B("MillimeterBtn", F::PrecipUnitButton, 0, "mm"),
    B("inchBtn", F::PrecipUnitButton, 1, "in"),
    B("KilometerBtn", F::VisUnitButton, 0, "km"),
    B("StatuteMileBtn", F::VisUnitButton, 1, "sm"),
    B("NauticalMileBtn", F::VisUnitButton, 2, "nm"),
    B("hpaBtn", F::PressureUnitButton, 0, "hPa"),
    B("dpaBtn", F::PressureUnitButton, 1, "hPa/10"),
    B("MeterBtn", F::HeightUnitButton, 0, "m"),
    B("FeetBtn", F::HeightUnitButton, 1, "ft"),

    // weather and display switches
    B("SigwxBtn1", F::SigWxButton, 2, 444),
    B("SigwxBtn2", F::SigWxButton, 8, 445),
    B("SigwxBtn3", F::SigWxButton, 17, 446),
    B("wxobsbtn", F::WxSourceButton, 1, {}, 390),
    B("wxautbtn", F::WxSourceButton, 2, {}, 391),
    B("WxFrameBtn", F::ToggleButton, 0, {}, 384),
    B("FarbCodeMSLbtn", F::ToggleButton, 0, {}, 383),
    B("NilBtn", F::ToggleButton, 0, "NIL", 382),
    B("PositionOffsetBtn", F::ToggleButton, 0, {}, 387),
    B("MarkerBtn", F::ToggleButton, 0, {}, 385),
    B("WindBtn", F::ToggleButton, 0, {}, 386),
    B("ww96Btn", F::ToggleButton, 7024, "ww+", 380),
    B("FCSdifBtn", F::ToggleButton, 0, {}, 381),
    B("PlusBtn", F::SpacingButton, -5, {}, 374),
    B("MinusBtn", F::SpacingButton, 5, {}, 375),
    B("ResetOverlapBtn", F::SpacingButton, 0, "reset", 376),
    B("AllBtn", F::StationsButton, 1, "All", 372),
    B("FewBtn", F::StationsButton, 0, "Few", 373),
    B("OBSCountPanel", F::StationsButton, -1),
    B("HiBtn", F::HiLoControl, 1, "Hi", 369),
    B("HiListMN", F::HiLoControl, 1, 368),
    B("LoBtn", F::HiLoControl, -1, "Lo", 370),
    // commands of the upper-air map and the climate map
    B("DiagramMN", F::Command, 0, 362),
    B("TempEvalMN", F::Command, 0, 363),
    B("DiagramAppendMN", F::Command, 0, 364),
    B("DiagramExchangeMN", F::Command, 0, 1903),
    B("KlimawerteMN", F::Command, 0, 365),
};

// Copies the constexpr rows into a vector and fills in `available` for surface, upper-air and
// climate items from IsCodeAvailable; button and command rows keep the flag given in kItems.
std::vector<ParamItem> BuildTable() {
    std::vector<ParamItem> t(std::begin(kItems), std::end(kItems));
    for (ParamItem& i : t)
        if (i.family == F::SurfaceItem || i.family == F::UpperAirItem || i.family == F::ClimateItem)
            i.available = IsCodeAvailable(i.family, i.value);
    return t;
}

// Inclusive on both ends: InRange(4033, 4031, 4033) is true.
bool InRange(int v, int a, int b) {
    return v >= a && v <= b;
}

// One row of a level family: the hPa level and the upper-air code plotted at it; level 1000 stands
// for the surface, as in the SFC rows of the item table.
struct LevelCode {
    int level, code;
};
// Same level-to-code pairs as the TT rows of kItems (TT200MN 228 down to TTSFCMN 221); the two
// must stay in step.
constexpr std::array<LevelCode, 8> kTemperatureLevels{
    {{200, 228}, {250, 227}, {300, 226}, {500, 225}, {700, 224}, {850, 223}, {925, 222}, {1000, 221}}};
// Dew point has only five levels, 500 hPa and below; asking for 200, 250 or 300 hPa finds no code
// here.
constexpr std::array<LevelCode, 5> kDewPointLevels{
    {{500, 235}, {700, 234}, {850, 233}, {925, 232}, {1000, 231}}};
// Humidity pairs, matching the RF rows of kItems (RF500MN 245 to RFSFCMN 241).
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
    // The family is chosen by code range, so any code 221..228 selects the temperature levels even
    // if it is not one of the eight listed. The template lets a single generic lambda accept
    // arrays of different sizes (8 and 5).
    if (InRange(code, 221, 228)) return fn(kTemperatureLevels);
    if (InRange(code, 231, 235)) return fn(kDewPointLevels);
    if (InRange(code, 241, 245)) return fn(kHumidityLevels);
    // Codes outside the three families (e.g. 131) get 0 from every caller of WithFamily.
    return 0;
}

}  // namespace

// Returns true for every family and code, so after BuildTable every item row is marked available.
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

// Function-local static: the table is built on the first call, and C++ guarantees that
// initialisation runs once even under concurrent first calls; the returned reference lives for the
// rest of the program.
const std::vector<ParamItem>& ParamItems() {
    static const std::vector<ParamItem> table = BuildTable();
    return table;
}

// Returns the first row whose name matches, whatever its family; a name listed twice (R1xMN)
// yields the earlier row.
const ParamItem* FindParamItem(std::string_view objectName) {
    for (const auto& i : ParamItems())
        if (objectName == i.objectName) return &i;
    return nullptr;
}

// Both name and family must match, which separates R1xMN's surface row from its PrecipPeriodButton
// row.
const ParamItem* FindParamItem(std::string_view objectName, ParamFamily family) {
    for (const auto& i : ParamItems())
        if (i.family == family && objectName == i.objectName) return &i;
    return nullptr;
}

// Non-surface items get 0, so callers cannot mistake them for a surface code.
int SurfaceItemCode(const ParamItem& item, const PeriodChoice& p) {
    if (item.family != F::SurfaceItem) return 0;
    switch (item.rule) {
        case R::Fixed:
            return item.value;
        case R::GustPeak:
            // Reference 0 -> 4033, 1 -> 4032, and any other value (6 from WindRef3btn, or an
            // unexpected one) -> 4031.
            return p.gustReference == 0 ? 4033 : p.gustReference == 1 ? 4032 : 4031;
        case R::GustFx:
            return p.gustReference == 1 ? 4035 : 4034;
        case R::MaxWind:
            return p.gustReference == 1 ? 4037 : 4036;
        case R::Sunshine:
            // Sunshine reference 0 -> 9105, 1 -> 9104, anything else (24) -> 9106; the row's own
            // value 9104 is not used by this rule.
            return p.sunshineReference == 0 ? 9105 : p.sunshineReference == 1 ? 9104 : 9106;
        case R::Radiation:
            // Offsets the row's base code: GlobalMN 9201 gives 9201, 9202 or 9203 for references
            // 0, 1 and other; DiffusMN and LongwaveMN work the same from 9204 and 9207.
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
                    // Any depth not listed above, not only 200, falls to 5036.
                    return 5036;  // 200 cm, the deepest plotted layer
            }
        case R::SpeciToggle:
            // The toggle's code depends on the remembered code held in MapChoice, not on periods,
            // so ChooseSurfaceItem computes it through SpeciToggle instead of calling this.
            return 0;
    }
    return 0;
}

// Upper-air and climate items have exactly their own value; buttons and commands have no codes and
// get an empty list.
std::vector<int> CodesOfItem(const ParamItem& item) {
    if (item.family == F::UpperAirItem || item.family == F::ClimateItem) return {item.value};
    if (item.family != F::SurfaceItem) return {};
    // The toggle can also yield a remembered code, but only its fixed 1023 is listed.
    if (item.rule == R::SpeciToggle) return {item.value};
    // Tries all 3 x 3 x 7 = 63 period combinations, keeping each distinct code once; the gust,
    // sunshine and soil values are those the period buttons of the table offer. Example: DboeenMN
    // gives 4033, 4032, 4031, which the sort turns into 4031, 4032, 4033; a Fixed item gives its
    // single value.
    std::vector<int> codes;
    for (int gust : {0, 1, 6})
        for (int sun : {0, 1, 24})
            for (int soil : {0, 5, 10, 20, 50, 100, 200}) {
                const int c = SurfaceItemCode(item, {gust, sun, soil});
                if (std::find(codes.begin(), codes.end(), c) == codes.end()) codes.push_back(c);
            }
    // Sorting makes the result independent of the loop order, so callers can compare lists or show
    // them in code order.
    std::sort(codes.begin(), codes.end());
    return codes;
}

// Reverse lookup: every row of the family that can yield the code, in table order. CodesOfItem is
// recomputed per row, so this is a full scan of the table with up to 63 code evaluations per
// surface row.
std::vector<const ParamItem*> ItemsForCode(ParamFamily family, int code) {
    std::vector<const ParamItem*> out;
    for (const auto& i : ParamItems()) {
        if (i.family != family) continue;
        const auto codes = CodesOfItem(i);
        if (std::find(codes.begin(), codes.end(), code) != codes.end()) out.push_back(&i);
    }
    return out;
}

// Maps a station-identity menu item to the label code it sets on the upper-air map; any other name
// leaves the current label unchanged.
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

// On the upper-air map a surface menu item only changes the station label, and the label also
// becomes the plotted upper-air code; the surface code, data mode and climate code stay as they
// were.
void ChooseSurfaceItem(MapChoice& m, const char* control) {
    const std::string_view name = control ? control : "";
    if (IsUpperAir(m.dataMode)) {
        m.upperAirLabel = UpperAirLabelCode(name, m.upperAirLabel);
        m.upperAirCode = m.upperAirLabel;
        return;
    }
    // Any item other than SPECIpanel drops the remembered code, so the toggle only restores a code
    // when pressed twice in a row; otherwise its next press starts a new toggle from the current
    // code.
    if (name != "SPECIpanel") m.rememberedCode = 0;
    // With a null control the current surface code is kept, which switches the map back to its
    // surface choice unchanged.
    int code = m.surfaceCode;
    if (control != nullptr) {
        const ParamItem* item = FindParamItem(name, ParamFamily::SurfaceItem);
        if (item == nullptr) {
            // A name that is not a surface item falls back to the map's default code instead of
            // keeping the old one.
            code = m.defaultCode;
        } else if (item->rule == CodeRule::SpeciToggle) {
            // First press: remembered is 0, so the map shows 1023 and remembers the previous code
            // (say 5001); second press: remembered is 5001, so 5001 returns and the memory is
            // cleared.
            const CodeMemory t = SpeciToggle({m.surfaceCode, m.rememberedCode});
            code = t.code;
            m.rememberedCode = t.remembered;
        } else {
            code = SurfaceItemCode(*item, m.periods);
        }
    }
    // Choosing any surface code switches the map to Synop mode and drops a climate choice, so the
    // climate code only survives in lastClimateCode.
    m.surfaceCode = code;
    m.dataMode = DataMode::Synop;
    m.climateCode = 0;
}

// A known upper-air item sets its code and, for level items, its level. Without one, the current
// code is moved to the current level within its family: code 225 (500 hPa) at level 850 becomes
// 223.
void ChooseUpperAirItem(MapChoice& m, const char* control) {
    const ParamItem* item = control ? FindParamItem(control, ParamFamily::UpperAirItem) : nullptr;
    if (item != nullptr) {
        m.upperAirCode = item->value;
        if (item->level != 0) m.level = item->level;
    } else {
        // When the family lacks the level the code stays and the level snaps to the code's own:
        // dew point 233 at 200 hPa gives code 233 at level 850. A code outside the families keeps
        // both code and level.
        const LevelChoice c = UpperAirCodeForLevel(m.upperAirCode, m.level);
        m.upperAirCode = c.code;
        m.level = c.level;
    }
    m.dataMode = DataMode::Temp;
    m.climateCode = 0;
}

// An unknown or null control leaves the map untouched and returns false; on success both the
// current and the last climate code are set.
bool ChooseClimateItem(MapChoice& m, const char* control) {
    const ParamItem* item = control ? FindParamItem(control, ParamFamily::ClimateItem) : nullptr;
    if (item == nullptr) return false;
    m.dataMode = DataMode::Climate;
    m.climateCode = item->value;
    m.lastClimateCode = item->value;
    return true;
}

// Level first, then re-derivation, so the plotted code follows the new level through
// UpperAirCodeForLevel; the level may still change again if the code's family lacks it.
void ChooseLevel(MapChoice& m, int level) {
    m.level = level;
    ChooseUpperAirItem(m, nullptr);
}

// Gives the object name of the surface item that yields a gust-related code (4031..4033 from
// DboeenMN, 4034..4035 from DGustFXMN, 4036..4037 from DMaxwindMN), and BKombiMN for 4017; nullptr
// for any other code.
const char* GustReChoiceItem(int code) {
    if (code == 4017) return "BKombiMN";
    if (InRange(code, 4031, 4033)) return "DboeenMN";
    if (InRange(code, 4034, 4035)) return "DGustFXMN";
    if (InRange(code, 4036, 4037)) return "DMaxwindMN";
    return nullptr;
}

// Same for sunshine and radiation codes: each range is the set of codes CodesOfItem lists for that
// item, e.g. 9201..9203 for GlobalMN.
const char* SunshineReChoiceItem(int code) {
    if (InRange(code, 9104, 9106)) return "SSDMN";
    if (InRange(code, 9201, 9203)) return "GlobalMN";
    if (InRange(code, 9204, 9206)) return "DiffusMN";
    if (InRange(code, 9207, 9209)) return "LongwaveMN";
    return nullptr;
}

// Only the four codes listed have an item here; any other code returns nullptr.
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

// Periods of 2 to 23 hours and above 24 take the first colour; 0, 1 and 24 hours (and negative
// values) take the second.
Rgb PrecipPeriodColour(int hours) {
    return hours >= 2 && hours != 24 ? Rgb::FromBgr(0x008000) : Rgb::FromBgr(0x0000FF);
}

namespace {
// Pairs of an observed code and its forecast-difference code; the difference codes run 8101..8107,
// the range IsForecastDifferenceCode tests.
constexpr std::array<std::pair<int, int>, 7> kForecastDifference{
    {{5001, 8101}, {5010, 8102}, {5011, 8103}, {3001, 8104}, {4031, 8105}, {4011, 8106}, {7005, 8107}}};
}

// Works in both directions: 5001 gives 8101 and 8101 gives 5001; a code in no pair is returned as
// it is.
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

// Pressing shows code 7024 and remembers the code shown before it; releasing restores that code
// and clears the memory.
CodeMemory Ww96Toggle(bool down, CodeMemory s) {
    if (down) return {7024, s.code};
    // Nothing remembered (the button was released by another control): keep the map.
    return {s.remembered != 0 ? s.remembered : s.code, 0};
}

// Each call flips between 1023 and the remembered code: with nothing remembered it shows 1023 and
// stores the current code, otherwise it returns the stored code and clears it.
CodeMemory SpeciToggle(CodeMemory s) {
    if (s.remembered != 0) return {s.remembered, 0};
    return {1023, s.code};
}

// The hPa level a listed family code stands for, e.g. 224 -> 700; codes outside the families, or
// in a family range but not listed, give 0.
int LevelOfUpperAirCode(int code) {
    return WithFamily(code, [code](const auto& family) {
        for (const auto& e : family)
            if (e.code == code) return e.level;
        return 0;
    });
}

// True when the code's family has an entry at that level: temperature 228 at 250 hPa is available,
// dew point 233 at 250 hPa is not.
bool LevelAvailable(int code, int level) {
    return WithFamily(code, [level](const auto& family) { return CodeAt(family, level); }) != 0;
}

// Called by ChooseUpperAirItem when no item is given; the family lookup comes first, so a code in
// a family always takes the code of the requested level when that exists.
LevelChoice UpperAirCodeForLevel(int code, int level) {
    const int c = WithFamily(code, [level](const auto& family) { return CodeAt(family, level); });
    if (c != 0) return {c, level};
    const int own = LevelOfUpperAirCode(code);
    return {code, own != 0 ? own : level};
}

// One pressed source selects a band of report codes: observed alone gives 100..199, automatic
// alone gives 0..99.
WeatherRange PresentWeatherRange(bool observedDown, bool automaticDown) {
    if (observedDown && !automaticDown) return {100, 199};
    if (automaticDown && !observedDown) return {0, 99};
    return {0, 199};  // both, and neither: no report is hidden by its source
}

// An unknown control keeps the station choice, but highs and lows are cleared in every case, so
// choosing stations always leaves the high/low display.
void ChooseStations(StationDisplay& d, std::string_view control) {
    if (control == "AllBtn")
        d.allStations = true;
    else if (control == "FewBtn")
        d.allStations = false;
    else if (control == "OBSCountPanel")
        d.allStations = !d.allStations;
    d.highs = d.lows = false;
}

// Choosing highs or lows always turns off all stations. Any non-null control other than HiBtn or
// HiListMN selects lows; a null control keeps the current choice and only reports it as 1 for
// highs, -1 otherwise.
int ChooseHighsLows(StationDisplay& d, const char* control) {
    d.allStations = false;
    if (control != nullptr) {
        const std::string_view c = control;
        d.highs = c == "HiBtn" || c == "HiListMN";
        d.lows = !d.highs;
    }
    return d.highs ? 1 : -1;
}

// Markers and barbs exclude each other only when one is pressed; releasing a button clears its own
// flag and leaves the other as it is. Other button names return the state unchanged.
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

// The sign follows the SpacingButton values in the table: PlusBtn lowers the spacing by 5,
// MinusBtn raises it by 5, reset gives 0.
int ChangeOverlap(int spacing, std::string_view button) {
    if (button == "PlusBtn") return spacing - 5;
    if (button == "MinusBtn") return spacing + 5;
    if (button == "ResetOverlapBtn") return 0;
    return spacing;
}

// Any result below 1 becomes 12 and any above 12 becomes 1, so single steps wrap (January back to
// December), while a step of -5 from March also lands on December.
int StepMonth(int month, int step) {
    int m = month + step;
    if (m < 1) m = 12;
    if (m > 12) m = 1;
    return m;
}

// Up gives the first ladder size larger than the current one (13 -> 14, 48 -> 48); down gives the
// largest smaller one (13 -> 12, 8 -> 8). Sizes off the ladder thus snap onto it.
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

// The spin changes one size, chosen by what the map shows: marker size when markers are on, else a
// size tied to the current code, else the font size.
void StepSizeSpin(SizeSpinState& s, DataMode mode, int surfaceCode, int upperAirCode, bool up) {
    const int step = up ? 1 : -1;
    if (s.markers) {
        // Marker size stays within 1..10 and moves by one per step.
        s.markerSize = std::clamp(s.markerSize + step, 1, 10);
        return;
    }
    const bool surface = IsSurface(mode);
    const bool temp = IsUpperAir(mode);
    if (surface && surfaceCode == 5040) {
        // Code 5040 on a surface map scales in steps of 10 within 50..150.
        s.soilProfileScale = std::clamp(s.soilProfileScale + 10 * step, 50, 150);
    } else if (surface &&
               (surfaceCode == 7005 || surfaceCode == 7006 || surfaceCode == 7015 || surfaceCode == 7016)) {
        // Weather and cloud icon codes set a fixed step value, 2 for up and 1 for down, instead of
        // accumulating.
        s.iconScaleStep = up ? 2 : 1;
    } else if (surface && InRange(surfaceCode, 2011, 2013)) {
        // Sea state codes 2011..2013 step by one within 1..10.
        s.seaStateScale = std::clamp(s.seaStateScale + step, 1, 10);
    } else if (temp && (upperAirCode == 139 || upperAirCode == 140)) {
        // The two preview codes of the upper-air map (139 and 140, TempPreviewMN and
        // HodoPreviewMN) step by 10 within 50..150.
        s.previewSize = std::clamp(s.previewSize + 10 * step, 50, 150);
    } else {
        // Everything else, including climate maps, moves the font along the ladder.
        s.fontSize = FontLadderStep(s.fontSize, up);
    }
}

}  // namespace nv
