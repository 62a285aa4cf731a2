#pragma once
// Strings, numbers and missing values: the toolkit every other unit stands on.
// Texts are Windows-1252 byte strings; positions given to and returned by these
// routines are 1-based, as the callers count characters.
#include <atomic>
#include <functional>
#include <istream>
#include <string>
#include <vector>

namespace nv {

// ---- Globals describing the running program -------------------------------

// Home directory in the program's path form: the native directory with its
// final separator written as "\" (e.g. "/home/ann/nubivane\"), so that
// HomeDir + "LOG\X.LOG" resolves with platform::ResolvePath. Its case is kept.
extern std::string HomeDir;
extern std::string GzipPath;         // program directory + "gzip.exe"
extern std::string ProgramName;      // base name of the program file, upper case
extern std::string BatchKeyword;     // keyword after the batch switch; empty when interactive
extern bool ProductBuildFlag;        // ProgramName contains "NUBIVANE"
extern bool DecoderBuildFlag;        // ProgramName contains "PARSOLIN"
extern std::atomic<bool> AbortFlag;  // request to stop a long operation
extern int PositionFormat;           // 0 decimal degrees, 1 deg+min (default), 2 deg+min with tenths
extern bool MasterMode;
extern int ValError;  // position of the first bad character of the last conversion; 0 = success

// Sets the globals above from the program file's path (native form). With an
// empty path the running application's file is used.
void InitProgramGlobals(const std::string& programPath = {});

// The program's parameters (without the program itself), cp1252. Taken from the
// running application unless set explicitly (tests, batch drivers).
void SetProgramParameters(const std::vector<std::string>& params);
int ParamCount();
std::string ParamStr(int index);  // 1-based; empty outside 1..ParamCount()

// ---- Numbers as text -------------------------------------------------------

// The value as text of the width with the decimals; a value within 0.01 of
// 9999 (the missing number) gives "/" right-aligned in the width.
std::string Real2Str(double value, int width, int decimals);
// The same for a quantity whose real values reach 9999 (a CAPE, a height, a
// Richardson number): the value itself, never the missing mark.
std::string FixedText(double value, int width, int decimals);
std::string Int2Str(int value, int width);
std::string Int2StrPad(int value, char pad, int width);
void MinusForNegZero(std::string& text, double value);
// Whole text must be a decimal integer (leading blanks allowed). On failure the
// value is left as it was; ValError gets the position of the first bad character.
bool TryStrToInt(const std::string& s, int& value);
int ValIntInRange(const std::string& s, unsigned char limit);
double StrToRealDef(const std::string& s, double def);
std::string BoolToOnOff(bool b);

// ---- Character and case ----------------------------------------------------

char UpCaseDE(char c);
char LowCaseDE(char c);
std::string UpperCaseDE(std::string& s);
std::string LowerCaseDE(std::string& s);

// Where an umlaut text came from: the DOS code pages put umlauts on codes that
// are ordinary other letters in Windows-1252, so their pass is applied only to
// text known to be DOS-coded.
enum class TextCoding { Windows1252, Dos };
std::string UmlautsToAscii(std::string& s, TextCoding coding = TextCoding::Windows1252);
std::string UmlautsToHtml(const std::string& s, TextCoding coding = TextCoding::Windows1252);
std::string HtmlToUmlauts(const std::string& s);

char StrChar(const std::string& s, int i);
void SetStrChar(char c, std::string& s, int i);

// ---- Filling and trimming ---------------------------------------------------

std::string StringOfCharLen(char c, int n);
std::string PadRightChar(std::string s, char c, int len);
std::string CenterStr(std::string s, int width);
std::string PadRightBlank(std::string s, int width);
std::string PadLeftChar(std::string s, char c, int len);
std::string FitStrRight(std::string s, char c, int len);
std::string TrimLeftChar(std::string& s, char c);
std::string TrimRightChar(std::string& s, char c);
// A copy without blanks, tabs, carriage returns and line feeds at either end.
std::string Trim(const std::string& s);
// Case-changed copies (UpperCaseDE, LowerCaseDE).
std::string Upper(std::string s);
std::string Lower(std::string s);
std::string StripControlChars(std::string& s);

// ---- Searching and cutting --------------------------------------------------

bool ReplaceString(std::string& s, const std::string& oldText, const std::string& newText, int maxCount);
int CountSubStr(const std::string& s, const std::string& sub);
void CutFirstWord(std::string& s, std::string& word);
void CutField(std::string& s, std::string& field, char delim);
void CutLastField(std::string& s, std::string& field, char delim);
std::string GetWordN(std::string s, int n);
inline constexpr int kMaxWords = 300;
// words[0..count-1] receive up to kMaxWords blank-delimited words.
void SplitWords(std::vector<std::string>& words, int& count, std::string s);
int CountCharsInSet(const std::string& s);
int CountDigits(const std::string& s);
bool IsAllDigits(const std::string& s);
int PosFirstInSet(const std::string& s);
int PosFirstNotInSet(const std::string& s);

// Reads up to and including a line feed (or the end of the stream); the line
// feed and a carriage return just before it are dropped. Empty at the end.
void ReadLineLF(std::istream& f, std::string& line);
bool AtEndOfText(std::istream& f);
// The next line as std::getline gives it (without its LF; a CR before it
// stays). False at the end of the text, and for a last line without its LF:
// its writer is still at it, so it is not read (line is then empty, f at its
// end and *cut, if given, true).
bool ReadWholeLine(std::istream& f, std::string& line, bool* cut = nullptr);

// Next non-comment line of an INI-style text. True for a key line (key
// lower-cased without leading blanks, value exactly as written); otherwise the
// line is a section line, lower-cased, or empty at the end of the text.
bool ReadIniEntry(std::istream& f, std::string& line, std::string& key, std::string& value);

// ---- Positions and directions -----------------------------------------------

// value in degrees-and-minutes notation (dd.mm).
std::string DegToDegMinStr(int degDigits, int minDecimals, double value);
std::string LatToStr(int minDecimals, double value);
std::string LonToStr(int minDecimals, double value);
std::string PositionToDegMinStr(double lat, double lon);
std::string PositionToStr(double lat, double lon);
std::string WindDirToText(int style, double dir, double speed);
std::string WindDirName(int dir);
std::string DirectionCodeText(int code);
std::string KnotsToBeaufortText(int speedKt, bool withThirds);

// ---- Fonts, command line, user ----------------------------------------------

struct FontStyle {
    bool bold = false, italic = false, underline = false, strikeOut = false;
    bool operator==(const FontStyle&) const = default;
};
FontStyle StrToFontStyle(const std::string& s);
std::string FontStyleToStr(const FontStyle& style);

int FindParamSwitch(const std::string& sw);
std::string CommandLineStr();
bool IsInteractive();
bool IsBatchMode();
void SetAbortFlag();
bool TestAndClearAbort();

// ---- The (string, integer) list ---------------------------------------------

struct TSortListElement {
    std::string S;
    int I = 0;
};

// Pairs in insertion order with a cursor; positions are 1-based.
struct TStrIntList {
    std::vector<TSortListElement> items;
    std::size_t cursor = 0;  // index into items; items.size() = no cursor
    int Count() const { return static_cast<int>(items.size()); }
    bool HasCursor() const { return cursor < items.size(); }
};

// Progress gauge of a long operation: position and maximum; position 0 hides it.
using ProgressGauge = std::function<void(int position, int maximum)>;

void StrIntListInit(TStrIntList& list);
void StrIntListAdd(TStrIntList& list, const std::string& s, int i);
void StrIntListSeek(TStrIntList& list, int n);
// False (s and i untouched) when there is no cursor.
bool StrIntListRead(TStrIntList& list, std::string& s, int& i);
void StrIntListNext(TStrIntList& list);
void StrIntListClear(TStrIntList& list);
// Sorts entries lo..hi (1-based) by S, ordinal; stops when AbortFlag is set.
void SortStrIntList(int lo, int hi, TStrIntList& list, const ProgressGauge* gauge);
void SortStrIntListAll(TStrIntList& list, const ProgressGauge* gauge);

// Advances a gauge by one every time more than `divider` steps were counted,
// wrapping after its maximum, and lets pending messages through.
class GaugeStepper {
  public:
    GaugeStepper(const ProgressGauge* gauge, int maximum, int divider)
        : gauge_(gauge), maximum_(maximum), divider_(divider) {}
    void Step();

  private:
    const ProgressGauge* gauge_;
    int maximum_;
    int divider_;
    int count_ = 0;
    int position_ = 0;
};

}  // namespace nv
