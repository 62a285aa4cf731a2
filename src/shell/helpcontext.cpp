#include "shell/helpcontext.h"

namespace nv {

namespace {

struct AnchorRange {
    int from, to;
    const char* anchor;
};

constexpr AnchorRange kAnchors[] = {
    {131, 131, "tlmap.htm#gold"},          {133, 133, "tlmap.htm#frzlvl"},
    {138, 138, "tlmap.htm#snowlevel"},     {141, 141, "tlmap.htm#maxshear"},
    {143, 144, "tlmap.htm#maxwind"},       {161, 164, "tlmap.htm#indices"},
    {221, 228, "tlmap.htm#standard"},      {231, 235, "tlmap.htm#standard"},
    {241, 245, "tlmap.htm#standard"},      {251, 251, "tlmap.htm#tops"},
    {252, 252, "tlmap.htm#lowcl"},         {1001, 1005, "nvstatinfo.htm#sname"},
    {1011, 1013, "nvstatinfo.htm#shm"},    {1022, 1022, "nvstatinfo.htm#shoehe"},
    {1024, 1024, "nvstatinfo.htm#shoehe"}, {1023, 1023, "nvstatinfo.htm#sobsart"},
    {2011, 2013, "synmap.htm#msee"},       {2021, 2021, "synmap.htm#dsvs"},
    {2022, 2023, "synmap.htm#mice"},       {3001, 3003, "synmap.htm#wind"},
    {4031, 4037, "synmap.htm#wind"},       {4001, 4001, "synmap.htm#Dpot7"},
    {4002, 4002, "synmap.htm#Dpot8"},      {4011, 4011, "synmap.htm#druck"},
    {4015, 4015, "synmap.htm#druck"},      {4101, 4101, "synmap.htm#druck"},
    {4016, 4017, "synmap.htm#kombi"},      {5006, 5008, "synmap.htm#kombi"},
    {7001, 7001, "synmap.htm#kombi"},      {7010, 7010, "synmap.htm#kombi"},
    {7020, 7021, "synmap.htm#kombi"},      {4021, 4024, "synmap.htm#tend"},
    {4102, 4102, "synmap.htm#PHKN"},       {5001, 5001, "synmap.htm#tair"},
    {5003, 5003, "synmap.htm#tair"},       {5042, 5042, "synmap.htm#tair"},
    {5002, 5002, "synmap.htm#humid"},      {5004, 5004, "synmap.htm#humid"},
    {5020, 5023, "synmap.htm#humid"},      {5041, 5041, "synmap.htm#humid"},
    {5044, 5044, "synmap.htm#humid"},      {5060, 5060, "synmap.htm#humid"},
    {5005, 5005, "synmap.htm#mtw"},        {5052, 5053, "synmap.htm#mtw"},
    {5010, 5012, "synmap.htm#extrem"},     {5024, 5024, "synmap.htm#tchill"},
    {5043, 5043, "synmap.htm#tchill"},     {5025, 5025, "synmap.htm#tschwuele"},
    {5026, 5027, "synmap.htm#tfrzmsl"},    {6001, 6001, "synmap.htm#cstate"},
    {6002, 6002, "synmap.htm#wvis"},       {7009, 7009, "synmap.htm#wvis"},
    {6003, 6003, "synmap.htm#wcig"},       {6006, 6006, "synmap.htm#wcig"},
    {7011, 7012, "synmap.htm#wcig"},       {7019, 7019, "synmap.htm#wcig"},
    {6004, 6005, "synmap.htm#gafor"},      {7003, 7006, "synmap.htm#wwx"},
    {7008, 7008, "synmap.htm#wwx"},        {7007, 7007, "synmap.htm#WPict"},
    {7013, 7017, "synmap.htm#wcloud"},     {9001, 9002, "synmap.htm#precip"},
    {9003, 9007, "synmap.htm#snow"},       {9101, 9107, "synmap.htm#ssd"},
};

}  // namespace

std::string HelpAnchorOfCode(int code) {
    for (const auto& a : kAnchors)
        if (code >= a.from && code <= a.to) return a.anchor;
    return {};
}

std::string GetHelpContext(DataMode dataMode, int code, const std::string& currentPage) {
    if (dataMode == DataMode::Climate) return "synclimat.htm";
    std::string anchor = HelpAnchorOfCode(code);
    return anchor.empty() ? currentPage : anchor;
}

const std::vector<std::string>& HelpAnchors() {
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
