#include "upperair/tempselect.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "foundation/display.h"
#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "platform/nativefile.h"
#include "platform/filecache.h"

namespace nv {

namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kHighlight = 0xFF0000;  // BGR blue
constexpr std::uint32_t kRed = 0x0000FF;        // BGR

// Characters from (1-based) to to of s; short texts give what is there.
std::string Piece(const std::string& s, std::size_t from, std::size_t to) {
    if (from < 1 || from > s.size() || to < from) return {};
    return s.substr(from - 1, std::min(to, s.size()) - from + 1);
}

std::string TrimTrailing(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool HighlightLine(const std::string& line) {
    return StartsWith(line, "0000") || StartsWith(line, "1111") || StartsWith(line, "2222") ||
           StartsWith(line, "9999") || StartsWith(line, "REM");
}

bool IsHeaderLine(const std::string& line) {
    return line.size() > 5 && (line.compare(0, 5, "Temp ") == 0 || line.compare(0, 5, "TEMP ") == 0);
}

// The full header of the TEMP file that matches wanted.
bool FindHeaderLine(TTempFile& f, const std::string& path, const std::string& wanted, std::string& found) {
    if (!TempFileOpen(f, path)) return false;
    bool ok = false;
    while (!ok && !TempFileEof(f)) ok = MatchTempHeader(f, wanted, found);
    TempFileClose(f);
    return ok;
}

// Positions in after the header line of the entry found.
bool SkipToEntry(std::istream& in, const std::string& found) {
    std::string line;
    while (ReadWholeLine(in, line)) {
        line = TrimTrailing(line);
        if (IsHeaderLine(line) && TrimTrailing(line.substr(5)) == found) return true;
    }
    return false;
}

}  // namespace

int TempHeaderList(TTempFile& f, const std::string& path, std::vector<std::string>& list) {
    list.clear();
    if (!TempFileOpen(f, path)) return 0;
    std::string line;
    while (!TempFileEof(f)) {
        if (ReadTempHeader(f, line)) {
            list.push_back(line);
            std::string skipped;
            ReadTempHeader(f, skipped);  // the line after a header is never one
        }
    }
    TempFileClose(f);
    return static_cast<int>(list.size());
}

std::vector<std::string> ReduceStationList(const std::vector<std::string>& headers, const std::string& dateEntry) {
    const std::string key = Piece(dateEntry, 1, 16);
    std::vector<std::string> out;
    for (const std::string& h : headers) {
        if (!key.empty() && h.find(key) == std::string::npos) continue;
        std::string entry = Piece(h, 1, 6) + Piece(h, 23, 52);
        if (std::find(out.begin(), out.end(), entry) == out.end()) out.push_back(std::move(entry));
    }
    return out;
}

std::vector<std::string> ReduceDateTimeList(const std::vector<std::string>& headers,
                                            const std::string& stationEntry) {
    const std::string key = Piece(stationEntry, 1, 6);
    std::map<std::string, int> counts;  // "yyyymmddhhnn" -> headers
    for (const std::string& h : headers) {
        if (!key.empty() && h.find(key) == std::string::npos) continue;
        const TDateTime d = StrToDateTimeDMY(Piece(h, 7, 17));
        if (d == 0) continue;
        const std::string stamp = DateTimeToYYYYMMDDhhnn(d);
        auto it = counts.find(stamp);
        if (it != counts.end())
            ++it->second;
        else if (counts.size() < kMaxDateEntries)
            counts.emplace(stamp, 1);
    }
    std::vector<std::string> out;
    out.reserve(counts.size());
    for (const auto& [stamp, n] : counts) {
        const TDateTime d = YYYYMMDDhhnnToDateTime(stamp);
        out.push_back(DateTimeToDDMMYYhhnnss(d).substr(0, 11) + " UTC  (" + std::to_string(n) + ")");
    }
    return out;
}

std::string SelectHeaderOf(const std::string& stationEntry, const std::string& dateEntry) {
    return Piece(stationEntry, 1, 6) + Piece(dateEntry, 1, 16) + Piece(stationEntry, 7, 36);
}

std::string SelectEntry(const std::string& header, const std::string& path) {
    std::string entry = header.substr(0, std::min(header.size(), kSelectHeaderWidth));
    if (path.empty()) return entry;
    entry.resize(kSelectHeaderWidth, ' ');
    return entry + path;
}

bool AddToSelectList(std::vector<std::string>& list, const std::string& header, const std::string& path) {
    const std::string entry = SelectEntry(header, path);
    if (list.size() >= kMaxSelectEntries) return false;
    if (std::find(list.begin(), list.end(), entry) != list.end()) return false;
    list.push_back(entry);
    return true;
}

void GetSelectedHeader(const std::vector<std::string>& list, int i, std::string& header, std::string& path) {
    header.clear();
    path.clear();
    if (i < 1 || i > static_cast<int>(list.size())) return;
    const std::string& e = list[static_cast<std::size_t>(i - 1)];
    header = TrimTrailing(e.substr(0, std::min(e.size(), kSelectHeaderWidth)));
    if (e.size() > kSelectHeaderWidth) path = TrimTrailing(e.substr(kSelectHeaderWidth));
}

std::string SelectEntryShown(const std::string& entry) {
    std::string header, path;
    GetSelectedHeader({entry}, 1, header, path);
    TTempFile f;
    TTemp t;
    if (path.empty() || !TempFileFind(f, path, header, t) || UnfinishedProblem(t).empty()) return entry;
    return TrimTrailing(entry) + "  (" + GetLangText(kStillBeingWrittenShortText) + ")";
}

std::vector<std::string>& DiagramSelectEntries() {
    static std::vector<std::string> entries;
    return entries;
}

void ListDiagramSounding(const std::string& header, const std::string& path) {
    auto& entries = DiagramSelectEntries();
    for (int i = 1; i <= static_cast<int>(entries.size()); ++i) {
        std::string h, listed;
        GetSelectedHeader(entries, i, h, listed);
        if (h == header) return;
    }
    AddToSelectList(entries, header, path);
}

void TempCopySoundingLines(const std::string& header, std::istream& src, std::ostream& dst) {
    if (!header.empty()) dst << "Temp " << header << "\r\n";
    // A last line without its line end is still being written: it is not copied.
    std::string line;
    while (ReadWholeLine(src, line)) {
        dst << line << '\n';
        if (StartsWith(line, "9999")) break;
    }
}

bool EndsInALineBeingWritten(const std::string& nativePath) {
    QFile file;
    char last = '\n';
    return platform::OpenNativeFile(file, nativePath, QIODevice::ReadOnly) && file.size() > 0 && file.seek(file.size() - 1) && file.getChar(&last) &&
           last != '\n';
}

bool TempFileCopySounding(TTempFile& f, const std::string& path, const std::string& header,
                          const std::string& destName, const std::vector<std::string>& remarks, std::string* why) {
    const auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    std::string found;
    if (!FindHeaderLine(f, path, header, found)) return fail("no sounding " + header + " in " + path);
    const std::string native = NewNativePath(destName);
    if (EndsInALineBeingWritten(native)) return fail("being written by another program");
    std::ifstream in;
    if (!OpenTextRead(in, NativePath(path)) || !SkipToEntry(in, found)) return fail("cannot read " + path);
    std::ostringstream entry;
    entry << "Temp " << found << "\r\n";
    for (const std::string& r : remarks) entry << "REM " << r << "\r\n";
    TempCopySoundingLines("", in, entry);
    // Appended whole or not at all: half an entry would read as a sounding.
    return platform::AppendFileChecked(native, entry.str(), why);
}

namespace {

// text with the remark lines after the header line of one entry replaced;
// false when the header is not there.
bool ReplaceRemarkLines(const std::string& text, const std::string& header, const std::vector<std::string>& remarks,
                        std::string& out) {
    std::size_t pos = 0, start = std::string::npos;
    while (pos < text.size()) {
        const std::size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) break;  // a last line without its line end is still being written
        const std::size_t next = eol + 1;
        std::string line = TrimTrailing(text.substr(pos, next - pos));
        if (line.size() >= 5 && (line.compare(0, 5, "Temp ") == 0 || line.compare(0, 5, "TEMP ") == 0) &&
            TrimTrailing(line.substr(5)) == TrimTrailing(header)) {
            start = next;
            break;
        }
        pos = next;
    }
    if (start == std::string::npos) return false;
    const std::size_t eolHeader = text.rfind('\n', start - 1);
    const std::string lineEnd = (eolHeader != std::string::npos && eolHeader > 0 && text[eolHeader - 1] == '\r')
                                    ? "\r\n" : "\n";
    // The old remark lines directly after the header go; the rest stays.
    std::size_t rest = start;
    while (rest < text.size() && text.compare(rest, 3, "REM") == 0) {
        const std::size_t eol = text.find('\n', rest);
        if (eol == std::string::npos) break;  // still being written: its writer's, kept as it is
        rest = eol + 1;
    }
    out = text.substr(0, start);
    for (const std::string& r : remarks) out += "REM " + r + lineEnd;
    out += text.substr(rest);
    return true;
}

}  // namespace

RewriteResult TempFileReplaceRemarks(const std::string& path, const std::string& header,
                                     const std::vector<std::string>& remarks) {
    return RewriteSharedFile(NativePath(path), [&](const std::string& text, std::string& out) {
        return ReplaceRemarkLines(text, header, remarks, out);
    });
}

bool TempFileReadSounding(TTempFile& f, const std::string& header, const std::string& path,
                          const std::string& note) {
    TDisplayForm& out = DisplayForm();
    out.ClearTextPuffer();
    std::string found;
    if (!FindHeaderLine(f, path, header, found)) return false;
    std::ifstream in;
    if (!OpenTextRead(in, NativePath(path)) || !SkipToEntry(in, found)) return false;
    out.StoreText("Temp " + found, kHighlight);
    std::string line;
    while (ReadWholeLine(in, line)) {
        line = TrimTrailing(line);
        if (IsHeaderLine(line)) break;
        out.StoreText(line, HighlightLine(line) ? kHighlight : kBlack);
        if (StartsWith(line, "9999")) break;
    }
    if (!note.empty()) out.StoreText(note, kRed);
    if (IsInteractive()) out.ShowText(-1, -1, 0xFFFFFF, "TEMP-Listing " + found);
    return true;
}

}  // namespace nv
