/*
 * Reads the headers of a TEMP file and turns them into station and term lists for a selection
 * dialog, builds and splits fixed-width selection entries, copies one sounding into another file
 * with new remark lines, rewrites the remark lines of an entry in place, and lists one entry in
 * the display form. Entries are located through the TEMP reader (TempFileOpen, ReadTempHeader,
 * TempFilePosition), while their raw bytes come from a second stream that seeks to the positions
 * the reader reports. A sounding for which UnfinishedProblem is not empty is left out of copies
 * and marked in the entries shown.
 */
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

// Lines with these openings are listed in the highlight colour, every other line in black.
bool HighlightLine(const std::string& line) {
    return StartsWith(line, "0000") || StartsWith(line, "1111") || StartsWith(line, "2222") ||
           StartsWith(line, "9999") || StartsWith(line, "REM");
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
        // The line kind has said the line opens an entry; the header is what follows its first
        // five characters, trimmed like found.
        if (TempEntryLineKind(line) == TempEntryLine::NextEntry && TrimTrailing(line.substr(5)) == found) return true;
    }
    return false;
}

// The last line of a text of whole lines, without its line end.
std::string_view LastLine(const std::string& text) {
    std::string_view v(text);
    // Dropping the final line end lets rfind find the break before the last line: "a\nb\n" gives
    // "b", "b" alone gives "b".
    if (!v.empty() && v.back() == '\n') v.remove_suffix(1);
    const std::size_t start = v.rfind('\n');
    return start == std::string_view::npos ? v : v.substr(start + 1);
}

// The line end of a text's first line.
std::string LineEndOf(const std::string& text) {
    const std::size_t eol = text.find('\n');
    // "\r\n" only when the first line ends in CR LF; a text without any line end gets "\n".
    return eol != std::string::npos && eol > 0 && text[eol - 1] == '\r' ? "\r\n" : "\n";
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
    // The key is the first 16 characters of the date entry; an empty key keeps every header.
    const std::string key = Piece(dateEntry, 1, 16);
    std::vector<std::string> out;
    for (const std::string& h : headers) {
        if (!key.empty() && h.find(key) == std::string::npos) continue;
        // A station entry is header columns 1 to 6 followed by columns 23 to 52; repeats are
        // dropped and the first order kept.
        std::string entry = Piece(h, 1, 6) + Piece(h, 23, 52);
        if (std::find(out.begin(), out.end(), entry) == out.end()) out.push_back(std::move(entry));
    }
    return out;
}

std::vector<std::string> ReduceDateTimeList(const std::vector<std::string>& headers,
                                            const std::string& stationEntry) {
    const std::string key = Piece(stationEntry, 1, 6);
    // The sortable stamp makes the output chronological. Once kMaxDateEntries terms are held, new
    // terms are dropped while those held are still counted.
    std::map<std::string, int> counts;  // "yyyymmddhhnn" -> headers
    for (const std::string& h : headers) {
        if (!key.empty() && h.find(key) == std::string::npos) continue;
        const TDateTime d = StrToDateTimeDMY(Piece(h, 7, 17));
        // Headers whose columns 7 to 17 do not give a date are skipped.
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
    // Station entry columns 7 to 36 are header columns 23 to 52 (see ReduceStationList), so the
    // header is rebuilt in its order: station, date, rest.
    return Piece(stationEntry, 1, 6) + Piece(dateEntry, 1, 16) + Piece(stationEntry, 7, 36);
}

std::string SelectEntry(const std::string& header, const std::string& path) {
    std::string entry = header.substr(0, std::min(header.size(), kSelectHeaderWidth));
    if (path.empty()) return entry;
    // With a path, the header is padded to kSelectHeaderWidth so GetSelectedHeader can split at
    // that column.
    entry.resize(kSelectHeaderWidth, ' ');
    return entry + path;
}

bool AddToSelectList(std::vector<std::string>& list, const std::string& header, const std::string& path) {
    const std::string entry = SelectEntry(header, path);
    // False on a full list or on an entry equal in header and path to one already listed.
    if (list.size() >= kMaxSelectEntries) return false;
    if (std::find(list.begin(), list.end(), entry) != list.end()) return false;
    list.push_back(entry);
    return true;
}

void GetSelectedHeader(const std::vector<std::string>& list, int i, std::string& header, std::string& path) {
    header.clear();
    path.clear();
    // i is 1-based; out of range, header and path stay empty.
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
    // Entries without a path, whose sounding is not found, or whose sounding is finished are shown
    // unchanged.
    if (path.empty() || !TempFileFind(f, path, header, t) || UnfinishedProblem(t).empty()) return entry;
    return TrimTrailing(entry) + "  (" + GetLangText(kStillBeingWrittenShortText) + ")";
}

std::vector<std::string>& DiagramSelectEntries() {
    // One list for every caller, alive for the whole program.
    static std::vector<std::string> entries;
    return entries;
}

void ListDiagramSounding(const std::string& header, const std::string& path) {
    auto& entries = DiagramSelectEntries();
    for (int i = 1; i <= static_cast<int>(entries.size()); ++i) {
        std::string h, listed;
        GetSelectedHeader(entries, i, h, listed);
        // A header already listed is not added again, even with another path.
        if (h == header) return;
    }
    AddToSelectList(entries, header, path);
}

bool ReadTempEntryTexts(TTempFile& f, const std::string& path, const std::function<bool(const std::string&)>& take,
                        std::vector<TempEntryText>& entries) {
    std::ifstream raw;
    // Both the reader and the raw stream must open; on failure false is returned with entries
    // untouched. Entries are appended, never cleared.
    if (!TempFileOpen(f, path) || !OpenTextRead(raw, NativePath(path))) {
        TempFileClose(f);
        return false;
    }
    bool read = true;
    while (read && !TempFileEof(f)) {
        // the reader reads the entry and says where it ends; its bytes are taken from there
        const std::int64_t begin = TempFilePosition(f);
        std::string header;
        // A position without a header, or a header take refuses, gives no entry.
        if (!ReadTempHeader(f, header) || !take(header)) continue;
        TTemp t;
        ReadSoundingFile(t, header, f);
        const std::int64_t end = TempFilePosition(f);
        TempEntryText e;
        e.header = header;
        e.unfinished = UnfinishedProblem(t);
        // An end before the begin gives an empty text.
        e.text.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, end - begin)));
        // Clearing the flags left by an earlier read lets seekg work again.
        raw.clear();
        raw.seekg(begin);
        // A failed raw read ends the loop and makes the result false; the entry read so far is
        // still added.
        read = static_cast<bool>(raw.read(e.text.data(), static_cast<std::streamsize>(e.text.size())));
        // ended by the next entry's header: the copy ends where the sounding does
        if (e.unfinished.empty() && TempEntryLineKind(LastLine(e.text)) != TempEntryLine::End)
            e.text += "9999" + LineEndOf(e.text);
        entries.push_back(std::move(e));
    }
    TempFileClose(f);
    return read;
}

std::string TempCopyLeftOutText(const std::vector<std::string>& unfinished) {
    // Empty for no headers; otherwise count, the language's words, then the names.
    if (unfinished.empty()) return {};
    return std::to_string(unfinished.size()) + " " + GetLangText(kNotCopiedUnfinishedText) +
           UnfinishedNamesText(unfinished);
}

bool EndsInALineBeingWritten(const std::string& nativePath) {
    QFile file;
    char last = '\n';
    // Only a non-empty file that opens and whose last byte is not '\n' counts as being written; a
    // missing or empty file gives false.
    return platform::OpenNativeFile(file, nativePath, QIODevice::ReadOnly) && file.size() > 0 && file.seek(file.size() - 1) && file.getChar(&last) &&
           last != '\n';
}

bool TempFileCopySounding(TTempFile& f, const std::string& path, const std::string& header,
                          const std::string& destName, const std::vector<std::string>& remarks, std::string* why,
                          std::vector<std::string>* unfinished) {
    const auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    std::vector<TempEntryText> entries;
    // the first entry whose header matches
    if (!ReadTempEntryTexts(
            f, path, [&](const std::string& h) { return entries.empty() && TempHeaderMatches(h, header); }, entries))
        return fail("cannot read " + path);
    if (entries.empty()) return fail("no sounding " + header + " in " + path);
    const TempEntryText& e = entries.front();
    if (!e.unfinished.empty()) {
        if (unfinished) unfinished->push_back(e.header);
        return fail(TempCopyLeftOutText({e.header}));
    }
    const std::string native = NewNativePath(destName);
    if (EndsInALineBeingWritten(native)) return fail("being written by another program");
    // The entry's own first line is replaced by a rebuilt "Temp " header in CR LF, followed by the
    // remarks; the rest of the bytes stay as read.
    std::string entry = "Temp " + e.header + "\r\n";
    for (const std::string& r : remarks) entry += "REM " + r + "\r\n";
    // A text without a line end has no body, and only the header and remarks are written.
    const std::size_t body = e.text.find('\n');
    entry += body == std::string::npos ? std::string() : e.text.substr(body + 1);
    // Appended whole or not at all: half an entry would read as a sounding.
    return platform::AppendFileChecked(native, entry, why);
}

namespace {

// text with the remark lines after the header line of one entry replaced;
// false when the header is not there.
bool ReplaceRemarkLines(const std::string& text, const std::string& header, const std::vector<std::string>& remarks,
                        std::string& out) {
    std::size_t pos = 0, start = std::string::npos;
    // Scans whole lines only, for the first header line of the entry.
    while (pos < text.size()) {
        const std::size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) break;  // a last line without its line end is still being written
        const std::size_t next = eol + 1;
        std::string line = TrimTrailing(text.substr(pos, next - pos));
        // Both "Temp " and "TEMP " open an entry; the rest is compared trimmed with the trimmed
        // header.
        if (line.size() >= 5 && (line.compare(0, 5, "Temp ") == 0 || line.compare(0, 5, "TEMP ") == 0) &&
            TrimTrailing(line.substr(5)) == TrimTrailing(header)) {
            start = next;
            break;
        }
        pos = next;
    }
    if (start == std::string::npos) return false;
    // start - 1 is the header's own '\n', so rfind returns it; the new remarks take that header
    // line's ending.
    const std::size_t eolHeader = text.rfind('\n', start - 1);
    const std::string lineEnd = (eolHeader != std::string::npos && eolHeader > 0 && text[eolHeader - 1] == '\r')
                                    ? "\r\n" : "\n";
    // The old remark lines directly after the header go; the rest stays.
    std::size_t rest = start;
    // Only lines beginning exactly with "REM" right after the header count as remarks; the first
    // other line ends the run.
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
    // The file's whole text goes through ReplaceRemarkLines; a header not found makes the callback
    // return false.
    return RewriteSharedFile(NativePath(path), [&](const std::string& text, std::string& out) {
        return ReplaceRemarkLines(text, header, remarks, out);
    });
}

bool TempFileReadSounding(TTempFile& f, const std::string& header, const std::string& path,
                          const std::string& note) {
    TDisplayForm& out = DisplayForm();
    // The buffer is cleared first, so a failed search leaves the form empty.
    out.ClearTextPuffer();
    std::string found;
    if (!FindHeaderLine(f, path, header, found)) return false;
    std::ifstream in;
    if (!OpenTextRead(in, NativePath(path)) || !SkipToEntry(in, found)) return false;
    out.StoreText("Temp " + found, kHighlight);
    std::string line;
    // Lines are stored up to and including the end line, or up to but not including the next
    // entry's header.
    while (ReadWholeLine(in, line)) {
        line = TrimTrailing(line);
        const TempEntryLine bound = TempEntryLineKind(line);
        if (bound == TempEntryLine::NextEntry) break;
        out.StoreText(line, HighlightLine(line) ? kHighlight : kBlack);
        if (bound == TempEntryLine::End) break;
    }
    if (!note.empty()) out.StoreText(note, kRed);
    // The note follows in red; the window opens only in interactive runs.
    if (IsInteractive()) out.ShowText(-1, -1, 0xFFFFFF, "TEMP-Listing " + found);
    return true;
}

}  // namespace nv
