/*
 * Keeps the map labels as text lines in one TTextList, each line holding longitude, latitude,
 * font, size, style, colour, background, alignment and text, and parses the lines again on each
 * use: finding, editing and drawing. Reading and writing label files sit under the file dialogs,
 * and editing goes through an editor callback installed with SetMapLabelEditor. The list object
 * also serves as the working entry, so the font of the last new label carries over to the next
 * one.
 */
#include "surface/maplabels.h"

#include <cmath>
#include <fstream>

#include "foundation/dcolor.h"
#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/filedialogs.h"
#include "foundation/numeric.h"
#include "platform/nativefile.h"
#include "platform/filecache.h"
#include "platform/paths.h"
#include "surface/dmaps.h"

namespace nv {

namespace {

MapLabelEditor& Editor() {
    static MapLabelEditor editor;
    return editor;
}

// A word that fails to parse, or parses to infinity or NaN, counts as 0, so a bad number never
// rejects a line.
double NumberOrZero(const std::string& s) {
    double v = 0.0;
    return ParseDouble(s, v) && std::isfinite(v) ? v : 0.0;
}

}  // namespace

TTextList& MapLabels() {
    static TTextList list;
    return list;
}

// Blanks in the font name become "_" so the font stays one word, and a transparent background is
// written as "/". The text comes last so it may hold blanks.
std::string MapLabelLine(const TTextList& e) {
    std::string font = e.fontName;
    for (char& c : font)
        if (c == ' ') c = '_';
    return Real2Str(e.longitude, 8, 2) + Real2Str(e.latitude, 8, 2) + " " + font + " " + std::to_string(e.size) + " " +
           FontStyleToStr(e.style) + " " + ColorToHex(e.colour) + " " + (e.transparent ? "/" : ColorToHex(e.background)) +
           " " + std::to_string(e.alignment) + " " + e.text;
}

// Fails without touching e when fewer than eight words precede the text; the text itself may be
// empty.
bool ParseMapLabelLine(const std::string& line, TTextList& e) {
    std::string rest = line;
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.pop_back();
    std::string w[8];
    for (std::string& word : w) {
        CutFirstWord(rest, word);
        if (word.empty()) return false;
    }
    e.longitude = NumberOrZero(w[0]);
    e.latitude = NumberOrZero(w[1]);
    e.fontName = w[2];
    for (char& c : e.fontName)
        if (c == '_') c = ' ';
    e.size = static_cast<int>(NumberOrZero(w[3]));
    e.style = StrToFontStyle(w[4]);
    e.colour = HexToColor(w[5]);
    e.transparent = w[6] == "/";
    e.background = e.transparent ? Rgb{255, 255, 255} : HexToColor(w[6]);
    // Alignment outside 0 to 2 is pulled to the nearest end, so a stored 5 draws right-aligned.
    e.alignment = std::clamp(static_cast<int>(NumberOrZero(w[7])), 0, 2);
    while (!rest.empty() && rest.front() == ' ') rest.erase(rest.begin());
    e.text = rest;
    return true;
}

void ClearMapLabels(TTextList& list) {
    list.lines.clear();
    list.listExists = false;
}

// The list is cleared only once the file opens. Lines that parse are kept verbatim, not
// reformatted, and listExists becomes true even for an empty file.
bool ReadMapLabelFile(TTextList& list, const std::string& path, std::vector<std::string>* skipped) {
    std::ifstream in(NativePath(path), std::ios::binary);
    if (!in) return false;
    ClearMapLabels(list);
    list.listExists = true;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && line.back() == '\r') line.pop_back();
        // Parsed only to check the line; the fields are thrown away.
        TTextList probe;
        if (ParseMapLabelLine(line, probe)) list.lines.push_back(line);
        else if (skipped && !line.empty()) skipped->push_back(line);
    }
    return true;
}

bool WriteMapLabelFile(const TTextList& list, const std::string& path) {
    std::string text;
    for (const std::string& l : list.lines) text += l + "\r\n";
    // An existing file is addressed through NativePath, a new one through NewNativePath; the whole
    // text is saved atomically and synced.
    return platform::SaveFileAtomically(FileExists(path) ? NativePath(path) : NewNativePath(path), text, nullptr,
                                        platform::SaveSync::Yes);
}

void LoadMapLabels(TTextList& list) {
    DateiName rec{HomeDir + "LBL\\", "*", ".LBL"};
    if (!FileSelectDialog(GetLangText(1546), rec)) return;
    if (!FileExists(rec.Path())) return;
    std::vector<std::string> skipped;
    // labelFile changes only after a successful read; the skipped lines are collected but not
    // shown.
    if (ReadMapLabelFile(list, rec.Path(), &skipped)) list.labelFile = rec;
}

void SaveMapLabels(TTextList& list) {
    if (!list.listExists) return;
    DateiName rec = list.labelFile.name.empty() ? DateiName{HomeDir + "LBL\\", "*", ".LBL"} : list.labelFile;
    // The label folder is made when missing, so the dialog does not start in the home folder.
    if (list.labelFile.name.empty()) platform::MakeNativeDirs(NewNativePath(rec.dir));
    if (FileSaveDialog(GetLangText(1547), rec) != 0) return;  // cancelled or declined
    if (WriteMapLabelFile(list, rec.Path())) list.labelFile = rec;
}

// Distance is in pixels from each label's anchor; labels 100000 pixels or more away are never
// chosen, and on a tie the earlier line wins.
int FindNearestLabel(const TTextList& list, const MapFrame& frame, int x, int y) {
    if (!list.listExists || list.lines.empty()) return -1;
    int best = -1;
    double bestD = 100000.0;
    for (std::size_t i = 0; i < list.lines.size(); ++i) {
        TTextList e;
        if (!ParseMapLabelLine(list.lines[i], e)) continue;
        int px = 0, py = 0;
        frame.LatLon2XY(px, py, e.longitude, e.latitude);
        const double d = std::hypot(static_cast<double>(px - x), static_cast<double>(py - y));
        if (d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void SetMapLabelEditor(MapLabelEditor editor) { Editor() = std::move(editor); }
bool MapLabelEditorSet() { return bool(Editor()); }

void EditMapLabel(TTextList& list, const MapFrame& frame, int x, int y, int mode) {
    if (mode <= 0) {
        const int i = FindNearestLabel(list, frame, x, y);
        if (i < 0) return;
        if (mode < 0) {
            list.lines.erase(list.lines.begin() + i);
            return;
        }
        // Copying the list hands the editor the working entry's other fields as well as the parsed
        // values.
        TTextList entry = list;
        ParseMapLabelLine(list.lines[static_cast<std::size_t>(i)], entry);
        // An edit that empties the text leaves the line unchanged.
        if (!Editor() || !Editor()(entry, x, y, false) || entry.text.empty()) return;
        list.lines[static_cast<std::size_t>(i)] = MapLabelLine(entry);
        return;
    }
    // The position and the editor's font choice stay in the list afterwards, even when the editor
    // cancels.
    TTextList& entry = list;  // the working entry keeps the font for the next label
    frame.XY2LatLon(entry.longitude, entry.latitude, x, y);
    entry.text.clear();
    if (!Editor() || !Editor()(entry, x, y, true) || entry.text.empty()) return;
    // Set here so labels added with no file loaded are drawn and can be saved.
    list.listExists = true;
    list.lines.push_back(MapLabelLine(entry));
}

void DrawMapLabels(const TTextList& list, const MapFrame& frame, Canvas& canvas) {
    if (!list.listExists) return;
    const bool wasTransparent = canvas.TextTransparent();
    for (const std::string& line : list.lines) {
        TTextList e;
        if (!ParseMapLabelLine(line, e)) continue;
        int x = 0, y = 0;
        frame.LatLon2XY(x, y, e.longitude, e.latitude);
        // Positions at or beyond kUnshown are skipped as lying off the map.
        if (std::abs(x) >= kUnshown || std::abs(y) >= kUnshown) continue;
        FontSpec f;
        f.name = e.fontName;
        f.size = e.size;
        f.bold = e.style.bold;
        f.italic = e.style.italic;
        f.underline = e.style.underline;
        f.strikeOut = e.style.strikeOut;
        f.color = e.colour;
        canvas.SetFont(f);
        canvas.SetBrush(e.background, e.transparent ? BrushStyle::Clear : BrushStyle::Solid);
        canvas.SetTextTransparent(e.transparent);
        const int w = canvas.TextWidth(e.text);
        // Alignment 0 starts the text at x, 1 centres it and 2 ends it at x; a 40-pixel text with
        // alignment 1 starts at x - 20. Vertically the text is centred on y.
        const int offset = e.alignment == 0 ? 0 : (e.alignment == 1 ? -(w / 2) : -w);
        canvas.TextOut(x + offset, y - canvas.TextHeight(e.text) / 2, e.text);
    }
    canvas.SetTextTransparent(wasTransparent);
}

}  // namespace nv
