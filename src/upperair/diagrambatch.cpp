#include "upperair/diagrambatch.h"

#include <QSize>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "archive/stations.h"
#include "foundation/datedfiles.h"
#include "foundation/dcolor.h"
#include "foundation/dfiles.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/dtimezone.h"
#include "foundation/shellsettings.h"
#include "foundation/shellservices.h"
#include "platform/nativefile.h"
#include "platform/cp1252.h"
#include "platform/filecache.h"
#include "platform/paths.h"
#include "upperair/diagrameval.h"
#include "upperair/tdiagram.h"
#include "upperair/treport.h"

namespace nv {

namespace {

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// "-" followed by letters only: a switch, never a value.
bool IsSwitchWord(const std::string& w) {
    if (w.size() < 2 || w[0] != '-') return false;
    return std::all_of(w.begin() + 1, w.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

bool IsSep(char c) { return c == '\\' || c == '/'; }

std::size_t LastSep(const std::string& s) { return s.find_last_of("\\/"); }

// Directory (with its separator), base name and extension of a path of either form.
void SplitName(const std::string& path, std::string& dir, std::string& base, std::string& ext) {
    const std::size_t sep = LastSep(path);
    dir = sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
    const std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
    const std::size_t dot = name.rfind('.');
    base = dot == std::string::npos ? name : name.substr(0, dot);
    ext = dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string StripLeadingBackslashes(std::string s) {
    while (!s.empty() && s.front() == '\\') s.erase(0, 1);
    return s;
}

// An output under folder unless the name is an absolute native path; the
// extension given when there is none; the name as the user gave it, letter
// for letter.
BatchFile OutputFile(const std::string& value, const std::string& folder, const std::string& defaultExt) {
    BatchFile f;
    f.refused = BatchNameProblem(value);
    if (!f.refused.empty()) return f;
    // The program's folder is made in lower case; what the user wrote keeps its letters.
    std::string given = platform::IsAbsoluteNativePath(value) ? value : StripLeadingBackslashes(value);
    std::replace(given.begin(), given.end(), '\\', '/');
    std::string dir, base, ext;
    SplitName(given, dir, base, ext);
    if (base.empty()) {
        f.refused = "no file name in " + value;
        return f;
    }
    if (ext.empty() || ext == ".") given = dir + base + defaultExt;
    std::string root;
    if (!platform::IsAbsoluteNativePath(value)) {
        root = NewNativePath(folder);
        if (!root.empty() && root.back() != '/') root += '/';
    }
    f.path = UserFileNativePath(root + given);  // the job's cp1252 text becomes the file name there
    return f;
}

bool MakeParent(const std::string& nativePath, std::string* error = nullptr) {
    return platform::MakeParentFolder(nativePath, error);
}

// The file as the job log names it: its directory date-relative, then name and extension.
std::string LoggedName(const std::string& nativePath) {
    std::string dir, base, ext;
    SplitName(nativePath, dir, base, ext);
    const std::string home = platform::HomeDirectory();
    std::string logged = nativePath;  // given absolute: as it is
    if (dir.compare(0, home.size(), home) == 0) {
        logged = RelativeDatePath(dir);
        std::replace(logged.begin(), logged.end(), '/', '\\');
        logged += base + ext;
    }
    return platform::ToCp1252(QString::fromStdString(logged));
}

std::string JobLogPath() { return NewNativePath("log\\tlogp.log"); }

void JobLog(const std::string& text) {
    const std::string path = JobLogPath();
    MakeParent(path);
    AppendLogLine(path, text, 1);
}

bool Blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// The job list's lines; false when no such file is there (the command line is
// then the one job). A list that is there but is no file to read, or holds no
// line at all, gives the reason in refused: such a run does nothing. The list
// is the user's own file: a last line without its line end (as many editors
// save it) is a job like the others.
bool ReadJobLines(const std::string& jobFile, std::vector<std::string>& lines, std::string& refused) {
    if (jobFile.empty()) return false;
    const std::string native = NativePath(jobFile);
    if (!platform::FileInfoOf(native).exists) return false;
    refused = DataFileProblemOfPath(native);
    std::ifstream in;
    if (refused.empty()) in.open(native, std::ios::binary);
    if (refused.empty() && !in) refused = "cannot be read";
    for (std::string line; refused.empty() && std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        lines.push_back(line);
    }
    if (refused.empty() && std::all_of(lines.begin(), lines.end(), Blank)) refused = "empty";
    if (!refused.empty()) refused = "job list " + native + ": " + refused;
    return true;
}

}  // namespace

std::string JobSwitchValue(const std::string& line, const std::string& name) {
    const std::vector<std::string> words = Words(line);
    const std::string sw = "-" + name;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] != sw) continue;
        if (i + 1 < words.size() && !IsSwitchWord(words[i + 1])) return words[i + 1];
        return {};
    }
    return {};
}

TlogpJob ReadJobLine(std::string line) {
    const std::string asWritten = line;
    UpperCaseDE(line);
    // The same word of the line as written (upper-casing keeps every byte in its place).
    const std::vector<std::string> upper = Words(line), given = Words(asWritten);
    const auto written = [&](const std::string& name) {
        for (std::size_t i = 0; i + 1 < upper.size(); ++i)
            if (upper[i] == "-" + name) return IsSwitchWord(upper[i + 1]) ? std::string() : given[i + 1];
        return std::string();
    };
    TlogpJob j;
    j.I = JobSwitchValue(line, "I");
    j.T = JobSwitchValue(line, "T");
    j.S = JobSwitchValue(line, "S");
    // the evaluations with every word up to the next switch: a blank for a comma
    // ("-K 5 C") makes a field the job refuses, never a code left out
    for (std::size_t i = 0; i + 1 < upper.size(); ++i) {
        if (upper[i] != "-K") continue;
        for (std::size_t k = i + 1; k < upper.size() && !IsSwitchWord(upper[k]); ++k)
            j.K += (k > i + 1 ? " " : "") + upper[k];
        break;
    }
    j.H = JobSwitchValue(line, "H");
    j.V = JobSwitchValue(line, "V");
    j.O = written("O");
    j.A = written("A");
    j.P = written("P");
    j.append = std::find(upper.begin(), upper.end(), "-A") != upper.end();
    // each switch once: of a repeated one only the first would count, the others left out unsaid
    for (const char* name : {"I", "T", "S", "K", "H", "V", "O", "A", "P"}) {
        const std::string sw = std::string("-") + name;
        std::vector<std::string> uses;
        for (std::size_t i = 0; i < upper.size(); ++i)
            if (upper[i] == sw) uses.push_back(i + 1 < upper.size() && !IsSwitchWord(upper[i + 1]) ? sw + " " + given[i + 1] : sw);
        if (uses.size() < 2) continue;
        for (std::size_t u = 0; u < uses.size(); ++u) j.repeated += (u == 0 ? "" : " and ") + uses[u];
        break;
    }
    return j;
}

std::string BatchNameProblem(const std::string& value) {
    if (value.size() >= 2 && value[1] == ':') return "drive names are not used here: " + value;
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t end = start;
        while (end < value.size() && !IsSep(value[end])) ++end;
        if (value.compare(start, end - start, "..") == 0 && end - start == 2) return "\"..\" is not allowed: " + value;
        start = end + 1;
    }
    return {};
}

BatchFile BatchTextFile(const std::string& value) {
    return OutputFile(value.empty() ? std::string("tlogp.out") : value, "out\\", ".out");
}

BatchTempFile BatchTempFileOf(const std::string& i, const std::string& t, const std::string& archivePattern) {
    BatchTempFile r;
    r.file.refused = BatchNameProblem(i);
    if (!r.file.refused.empty()) return r;
    std::string dir, base, ext;
    SplitName(i.empty() ? std::string("HH00.TLP") : i, dir, base, ext);
    std::string patternDir, patternBase, patternExt;
    SplitName(archivePattern, patternDir, patternBase, patternExt);
    if (dir.empty()) dir = patternDir;
    if (ext.empty()) ext = patternExt;
    base = Upper(base);
    const bool digitsT = !t.empty() && IsAllDigits(t);
    if (digitsT && ((base.size() == 8 && t.size() == 2) || (base.size() == 6 && t.size() == 4) ||
                    (base.size() == 4 && t.size() == 6)))
        base += t;
    if (base.size() >= 4) {
        const std::string day = base.substr(0, 2);
        const int back = day == "HH" ? 0 : day == "GG" ? 1 : day == "VV" ? 2 : -1;
        if (back >= 0 && IsAllDigits(base.substr(2, 2)))
            base = UTCDateStrPlusDays(GlobalTimeZone(), -back) + base.substr(2, 2);
    }
    r.name = base;
    // A "-T" that is no number names no term.
    if (IsAllDigits(base) && base.size() >= 10 && (t.empty() || digitsT)) {
        const std::string key = (base + "0000").substr(0, 12);
        if (YYYYMMDDhhnnToDateTime(key) > 0) r.term = key;
    }
    DateiName pattern{dir, base, ext};
    DateiName out;
    ExpandDatedPath(r.term.empty() ? base : r.term.substr(0, 10), pattern, out);
    // The name keeps its digits; only the directory takes the date.
    out.name = base;
    r.file.path = NativePath(out.Path());
    return r;
}

BatchFile BatchPictureFile(const std::string& value, const std::string& pictureDir, const std::string& tempName) {
    std::string name = value;
    if (!tempName.empty()) {
        // Date placeholders in either case, as in an upper-cased line; every other letter as written.
        const std::string upper = Upper(value);
        std::string filled = upper;
        FillDatePattern(filled, tempName);
        for (std::size_t i = 0; i < name.size() && i < filled.size(); ++i)
            if (filled[i] != upper[i]) name[i] = filled[i];
    }
    std::string folder = pictureDir;
    if (!folder.empty() && !IsSep(folder.back())) folder += '\\';
    return OutputFile(name, folder, ".bmp");
}

bool BatchToPrinter(const std::string& p) { return !p.empty() && (p[0] == 'P' || p[0] == 'p'); }

std::vector<int> BatchEvaluationCodes(const std::string& k) {
    std::vector<int> codes;
    if (k.empty()) return codes;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = k.find(',', start);
        std::string field = k.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (field.empty()) break;
        UpperCaseDE(field);
        int code = -1;
        if (!TryStrToInt(field, code)) code = field == "C" ? 100 : field == "W" ? 101 : field == "T" ? 102 : -1;
        codes.push_back(code);
        if (code < 0 || comma == std::string::npos) break;
        start = comma + 1;
    }
    return codes;
}

std::string BatchEvaluationProblem(const std::string& k) {
    std::size_t start = 0;
    while (start < k.size()) {
        const std::size_t comma = std::min(k.find(',', start), k.size());
        std::string field = k.substr(start, comma - start);
        if (field.empty()) return "empty field in -K " + k;
        // the report's sections, the complete report above 99 and the
        // evaluations the diagram shows
        const std::vector<int> codes = BatchEvaluationCodes(field);
        const int code = codes.empty() ? -1 : codes.front();
        if (code < 0 || (code > 12 && code != 16 && code < 100))
            return "unknown evaluation \"" + field + "\" in -K (known: 0 to 12, 16, 100 and above, C, W, T)";
        start = comma + 1;
    }
    return {};
}

bool BatchCodeDrawnOnly(int code) { return code == 8 || code == 11; }

int BatchHeaderMode(int index, const std::string& h) {
    if (index > 0) return 0;
    return Upper(h) == "OFF" ? -1 : 1;
}

int BatchSelectionItem(int code) {
    static constexpr int kItems[] = {0, 142, 151, 131, 132, 153, 133, 135, 157, 141, 146, 156};
    if (code >= 1 && code <= 11) return kItems[code];
    if (code >= 100 && code <= 102) return code;
    return 0;
}

int BatchProfile(const std::string& v) {
    int n = 0;
    if (v.empty() || !TryStrToInt(v, n)) return 0;
    return n >= 1 && n <= 18 ? n : 0;
}

namespace {
QSize& PictureSizeStore() {
    static QSize size;
    return size;
}
}  // namespace

void SetDiagramPictureSize(int width, int height) { PictureSizeStore() = QSize(width, height); }

bool DiagramPictureSize(int& width, int& height) {
    const QSize s = PictureSizeStore();
    if (s.width() <= 0 || s.height() <= 0) return false;
    width = s.width();
    height = s.height();
    return true;
}

namespace {

// What the jobs of one run share: the outputs, the diagram, the folders swept
// and the keys not found.
struct BatchRun {
    const DiagramBatchSetup& setup;
    DiagramBatchResult& result;
    TDisplayForm& out;
    TTempDiagram& diagram;
    int width, height;
    std::set<std::string> swept;
    std::map<std::string, std::string> missing;  // keys of this run that were not found, and why

    void Progress(const std::string& line) { result.lines.push_back(line); }
    // Half-written files of runs that were killed go before this run writes
    // beside them (one batch runs at a time).
    void Sweep(const std::string& nativeFile) {
        const std::string dir = platform::NativeFolderOf(nativeFile);
        if (swept.insert(dir).second) platform::RemoveLeftoversOfDeadRuns(dir);
    }
};

// The files of one job; a name that is refused ends the job.
struct JobFiles {
    BatchTempFile temp;
    bool wantText = false;
    BatchFile textFile, pictureFile;
    bool printer = false;
};

bool ResolveJobFiles(BatchRun& run, const TlogpJob& job, const std::string& number, JobFiles& f) {
    auto refuse = [&](const std::string& why) {
        run.Progress(number + " refused: " + why);
        JobLog(number + " refused: " + why);
        ++run.result.failed;
        return false;
    };
    // an evaluation the job cannot run is not left out quietly
    if (!job.repeated.empty())
        return refuse(job.repeated + ": a switch is given once (the evaluations in one list, such as -K 5,C)");
    if (const std::string why = BatchEvaluationProblem(job.K); !why.empty()) return refuse(why);
    f.temp = BatchTempFileOf(job.I, job.T, run.setup.archivePattern);
    if (!f.temp.file.refused.empty()) return refuse(f.temp.file.refused);
    f.wantText = !job.K.empty() || !job.V.empty();
    if (f.wantText) {
        f.textFile = BatchTextFile(job.O.empty() ? job.A : job.O);
        if (!f.textFile.ok()) return refuse(f.textFile.refused);
    }
    f.printer = BatchToPrinter(job.P);
    if (!job.P.empty() && !f.printer) {
        f.pictureFile = BatchPictureFile(job.P, run.setup.pictureDir, f.temp.name);
        if (!f.pictureFile.ok()) return refuse(f.pictureFile.refused);
    }
    return true;
}

// Why a "-K" code of the job gives nothing: what the sounding lacks for it,
// or no picture for an evaluation the diagram alone shows. Empty when it is made.
std::string JobCodeProblem(const TTemp& sounding, int code, const TlogpJob& job) {
    if (std::string lacks = ReportKindProblem(sounding, code); !lacks.empty()) return lacks;
    if (BatchCodeDrawnOnly(code) && job.P.empty()) return GetLangText(kDrawnOnlyText);
    return {};
}

// The search key: station and "dd.mm.yy hh" of the term; the sounding in the
// diagram's current slot, or null when it is missing (each key searched once).
// allEvaluated: the sounding has what each of the job's evaluations needs.
TTemp* FindJobSounding(BatchRun& run, const TlogpJob& job, const BatchTempFile& temp, bool& allEvaluated) {
    const std::string station = job.S.substr(0, 5);
    const TDateTime term = temp.term.empty() ? 0.0 : YYYYMMDDhhnnToDateTime(temp.term);
    const std::string when = term > 0 ? DateTimeToDDMMYYhhnnss(term).substr(0, 11) : temp.name;
    const std::string key = station + " " + when;
    bool found = false;
    std::string why;
    // What the job line names comes first: a name without a term names no file.
    if (const auto known = run.missing.find(key); known != run.missing.end()) {
        why = known->second;
    } else if (station.empty()) {
        why = GetLangText(7622);
    } else if (term <= 0) {
        why = GetLangText(7623) + " " + temp.name;
    } else if (!platform::FileInfoOf(temp.file.path).exists) {
        why = GetLangText(7620) + " " + temp.file.path;
    } else {
        ++run.result.searches;
        found = DiagramLoadTemp(run.diagram, key, temp.file.path);
        // a folder, a pipe or a file too large cannot be read: say which
        const std::string problem = found ? std::string() : DataFileProblemOfPath(temp.file.path);
        why = problem.empty() ? GetLangText(7621) + " " + temp.file.path : temp.file.path + ": " + problem;
    }
    if (!found) {
        run.missing.emplace(key, why);
        run.Progress(key + " UTC  missing (" + why + ")");
        ++run.result.failed;
        return nullptr;
    }
    // A sounding without any level has nothing to evaluate or draw.
    if (const TTemp& t = DiagramSlot(run.diagram, run.diagram.current); t.LevelCount < 1 && t.WindCount < 1) {
        run.Progress(key + " UTC  no levels (" + temp.file.path + ")");
        ++run.result.failed;
        DiagramClearSoundings(run.diagram);
        return nullptr;
    }
    // A sounding still being written is no outcome yet: its winds aloft, say, are still to come.
    if (const std::string why = UnfinishedProblem(DiagramSlot(run.diagram, run.diagram.current)); !why.empty()) {
        run.Progress(key + " UTC  " + why + " (" + temp.file.path + ")");
        ++run.result.failed;
        DiagramClearSoundings(run.diagram);
        return nullptr;
    }
    // An evaluation the sounding lacks the levels for is no outcome: each says
    // why (its text does too); those it can make are still written.
    TTemp& sounding = DiagramSlot(run.diagram, run.diagram.current);
    std::string notEvaluated;
    const std::vector<int> codes = BatchEvaluationCodes(job.K);
    for (std::size_t i = 0, start = 0; i < codes.size(); ++i) {
        const std::size_t comma = std::min(job.K.find(',', start), job.K.size());
        const std::string field = job.K.substr(start, comma - start);
        start = comma + 1;
        if (const std::string lacks = JobCodeProblem(sounding, codes[i], job); !lacks.empty())
            notEvaluated += (notEvaluated.empty() ? "" : "; ") + ("-K " + field + " (" + lacks + ")");
    }
    const std::string outcome = key + " UTC  " + (notEvaluated.empty() ? "OK" : "not evaluated: " + notEvaluated);
    allEvaluated = notEvaluated.empty();
    run.Progress(outcome);
    run.out.StoreText(outcome, 0);
    return &sounding;
}

// The evaluations' text into its file (and to the printer for a "print" name);
// the evaluations the picture shows into selection. False when an output failed.
bool WriteJobText(BatchRun& run, const TlogpJob& job, const std::string& number, const BatchFile& textFile,
                  TTemp& sounding, TTempSelection& selection) {
    TDisplayForm& out = run.out;
    bool ok = true;
    if (!job.K.empty()) {
        DiagramSetRange(run.diagram, run.width, run.height);
        DiagramSetOrigin(run.diagram, 10, 10);
        DiagramSetKind(run.diagram, Settings().diagram_type == 2 ? 2 : 1);
        DiagramComputeScales(run.diagram);
        const std::vector<int> codes = BatchEvaluationCodes(job.K);
        for (std::size_t i = 0; i < codes.size(); ++i) {
            // what the diagram alone shows says so in the text when there is no picture
            const std::string drawnOnly =
                BatchCodeDrawnOnly(codes[i]) && job.P.empty() ? GetLangText(kDrawnOnlyText) : std::string();
            SoundingAnalysisReport(sounding, codes[i], BatchHeaderMode(static_cast<int>(i), job.H), 1, drawnOnly);
            if (!job.P.empty())
                if (const int item = BatchSelectionItem(codes[i])) selection.Add(item);
        }
    }
    std::string why;
    run.Sweep(textFile.path);
    const bool written = MakeParent(textFile.path, &why) && out.SaveToFile(textFile.path, job.append ? 1 : 0, &why);
    if (written) {
        JobLog(number + " " + sounding.Header + " Auswertung ---> " + LoggedName(textFile.path));
    } else {
        JobLog(number + " " + sounding.Header + " Auswertung not written: " + textFile.path + " (" + why + ")");
        run.Progress(number + " cannot write " + textFile.path + " (" + why + ")");
        ok = false;
    }
    std::string dir, base, ext;
    SplitName(textFile.path, dir, base, ext);
    if (Lower(base + ext).find("print") != std::string::npos) {
        if (!PrintDiagramText(out.MemoLines())) {
            run.Progress(number + " no printer for the text");
            JobLog(number + " no printer for the text");
            ok = false;
        }
    }
    return ok;
}

// The diagram page into the picture file or to the printer; false when it was not drawn.
bool DrawJobPicture(BatchRun& run, const TlogpJob& job, const std::string& number, const JobFiles& f,
                    const TTemp& sounding, const TTempSelection& selection) {
    TDiagramPage page;
    page.kind = Settings().diagram_type == 2 ? 2 : 1;
    page.profile = BatchProfile(job.V);
    page.profileVisible = page.profile > 0;
    if (!page.profileVisible) page.profile = 1;
    page.unattended = true;
    page.evaluations = selection.codes;
    page.texts = run.out.MemoLines();
    const int pageMode = !job.V.empty() && selection.codes.empty() ? 2 : 1;
    bool drawn = false;
    std::string target, notWritten;
    if (f.printer) {
        target = "printer";
        if (ShellServicesSet()) {
            DiagramColorSet saved{};
            SetDiagramColors(saved, Rgb{255, 255, 255});
            MonoDiagramColors();
            drawn = PrintDiagramPage([&](Canvas& canvas, int w, int h) {
                DiagramPageDraw(canvas, h, 3, pageMode, w, page);
            });
            RestoreDiagramColors(saved);
        }
    } else {
        // The log names the file as written: a name of another kind gets ".bmp".
        const std::string file = DiagramPictureFile(f.pictureFile.path);
        target = LoggedName(file);
        run.Sweep(file);
        std::string noFolder;
        if (!MakeParent(file, &noFolder))
            notWritten = "cannot write " + file + " (" + noFolder + ")";
        else
            drawn = DiagramPageToFile(file, run.width, run.height, pageMode, page, &notWritten);
    }
    if (drawn) {
        JobLog(number + " " + sounding.Header + " Diagramm ---> " + target);
        return true;
    }
    std::string why = notWritten.empty() ? "cannot write " + f.pictureFile.path : notWritten;
    if (f.printer) why = "no printout";
    JobLog(number + " " + sounding.Header + " Diagramm: " + why);
    run.Progress(number + " " + why);
    return false;
}

// One line of the job list: parse and refuse, find the sounding, text outputs,
// picture or printer, outcome.
void RunJob(BatchRun& run, const std::string& raw) {
    TDisplayForm& out = run.out;
    DiagramClearSoundings(run.diagram);
    if (!raw.empty() && raw[0] == '#') return;
    if (Blank(raw)) return;
    const int jobNo = ++run.result.jobs;
    const std::string number = Int2Str(jobNo, 3);
    // Each job's texts start afresh, so that no job's text lands in another's file.
    out.ClearTextPuffer();
    out.ClearMemo();
    const TlogpJob job = ReadJobLine(raw);
    JobFiles f;
    if (!ResolveJobFiles(run, job, number, f)) return;
    bool jobOk = true;
    TTemp* sounding = FindJobSounding(run, job, f.temp, jobOk);
    if (!sounding) return;

    TTempSelection selection;
    if (f.wantText && !WriteJobText(run, job, number, f.textFile, *sounding, selection)) jobOk = false;
    if (!job.P.empty() && !DrawJobPicture(run, job, number, f, *sounding, selection)) jobOk = false;
    if (!jobOk) ++run.result.failed;
    DiagramClearSoundings(run.diagram);
    out.ClearTextPuffer();
    out.ClearMemo();
}

// The run log beside the job log (never replacing it), then the run's lines in the window.
void WriteRunLog(BatchRun& run, bool fromFile) {
    DiagramBatchResult& result = run.result;
    std::string listName;
    if (fromFile) {
        std::string dir, base, ext;
        SplitName(run.setup.jobFile, dir, base, ext);
        listName = Lower(base);
    }
    if (listName.empty() || listName == "tlogp") listName = "tlogp_run";
    result.runLog = NewNativePath("log\\" + listName + ".log");
    std::string bytes;
    for (const std::string& l : result.lines) bytes += l + "\n";
    std::string why;
    if (!MakeParent(result.runLog, &why) || !platform::SaveFileAtomically(result.runLog, bytes, &why)) {
        result.runLogError = "log\\" + listName + ".log not written (" + why + ")";
        run.Progress("cannot write " + result.runLog + " (" + why + ")");
    }
    run.Progress("COMPLETED");
    run.Progress("--> ..\\log\\" + listName + ".log");
    for (const std::string& l : result.lines) run.out.StoreText(l, 0);
}

}  // namespace

DiagramBatchResult DiagramBatchPlot(const DiagramBatchSetup& setup) {
    DiagramBatchResult result;
    TDisplayForm& out = DisplayForm();
    out.Reset();
    out.SetFont("", 14 - TDisplayForm::BaseFontSize(), 0);
    out.ShowMemo(-1, -1, 280, 0, "Nubivane plotting..", "", "");

    std::vector<std::string> lines;
    const bool fromFile = ReadJobLines(setup.jobFile, lines, result.refused);
    if (!fromFile) lines = {setup.commandLine};

    // The station catalogue gives the elevation of a station whose position line has none,
    // as it does for the map and the diagram window.
    if (!setup.stationFile.empty()) LoadStationList(StationCatalogue(), setup.stationFile);

    BatchRun run{setup, result, out, GlobalDiagram(), kBatchPictureWidth, kBatchPictureHeight, {}, {}};
    run.Sweep(NewNativePath("out\\x"));
    if (!setup.pictureDir.empty()) run.Sweep(NewNativePath(setup.pictureDir + "\\x"));
    DiagramPictureSize(run.width, run.height);

    if (!result.refused.empty()) {
        run.Progress(result.refused);
        JobLog(result.refused);
    }
    for (const std::string& raw : lines) RunJob(run, raw);

    WriteRunLog(run, fromFile);
    DiagramClearSoundings(run.diagram);
    return result;
}

}  // namespace nv
