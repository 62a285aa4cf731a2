#pragma once
// Inside the settings library: the value helpers and row builders of the INI key
// tables, and one table per section (initables_*.cpp). BuildTables (metini.cpp)
// appends the sections in writing order.
#include <functional>
#include <string>

#include "foundation/shellsettings.h"
#include "platform/canvas.h"
#include "settings/metini.h"

namespace nv::initables {

// ---- values ------------------------------------------------------------------

bool Contains(const std::string& s, const std::string& part);
// Keywords and on/off are compared without regard to case.
bool IsOn(const std::string& v);
// A number that does not convert becomes 0, or keeps the old value where asked.
void ReadInt(const std::string& v, int& target, bool keepOnError = false);
void ReadReal(const std::string& v, double& target);
std::string RealText(double v);
std::string IntText(int v);
// A path as written, with a native path under the home directory turned back
// into the program's relative form.
std::string ReadPath(const std::string& v);
// The same with the date placeholders in upper case.
std::string ReadPattern(const std::string& v);
void EnsureDirOf(const std::string& path);
double NowUtcDays();
std::string ColourText(Rgb c);
void ReadColour(const std::string& v, Rgb& c);
int PackColour(Rgb c);
Rgb UnpackColour(int v);
std::string FontStyleText(const std::string& v);
// The settings file in use is one of the configurations A-D.
bool IniNameIsConfiguration();
ShellSettings& Sh();
// A read-only "download" key: a number above 0, or on/off.
void ReadDownload(bool& target, const std::string& v);
int ReadDecodeAge(const std::string& v);

// ---- row builders --------------------------------------------------------------

// The value a row reads and writes (every field is a plain function).
template <class T>
using Field = T& (*)(ProgramSettings&);

IniKeyRow Row(std::string key, IniType type, std::string def);
IniKeyRow OnOff(std::string key, std::string def, Field<bool> f);
IniKeyRow Int(std::string key, std::string def, Field<int> f, bool keepOnError = false);
IniKeyRow Real(std::string key, std::string def, Field<double> f);
IniKeyRow Text(std::string key, std::string def, Field<std::string> f);
IniKeyRow Path(std::string key, std::string def, Field<std::string> f);
IniKeyRow Colour(std::string key, std::string def, Field<Rgb> f);
IniKeyRow Contains_(IniKeyRow r, std::string text);
IniKeyRow NotWritten(IniKeyRow r);
IniKeyRow WrittenWhen(IniKeyRow r, std::function<bool(const ProgramSettings&)> when);

// ---- the sections ----------------------------------------------------------------

IniSectionTable UserSection();
IniSectionTable GeneralSection();
IniSectionTable StationsSection();
IniSectionTable NetworkSection();
IniSectionTable MapPrintSection();
IniSectionTable TempPrintSection();
IniSectionTable DirectoriesSection();
IniSectionTable SynopSection();
IniSectionTable TlogpSection();
IniSectionTable Fm12Section();
IniSectionTable Fm35Section();
IniSectionTable Fm94Section();
IniSectionTable ForecastSection();

}  // namespace nv::initables
