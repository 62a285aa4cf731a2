#pragma once
// Free map labels: texts anchored at geographic positions, kept as lines of text,
// stored in "LBL\*.LBL" and drawn after every plot of the map.
#include <functional>
#include <string>
#include <vector>

#include "foundation/dfiles.h"
#include "foundation/dstring.h"
#include "platform/canvas.h"

namespace nv {

class MapFrame;

struct TTextList {
    std::vector<std::string> lines;
    bool listExists = false;
    // the working entry, also the font of the next label
    double longitude = 0.0, latitude = 0.0;
    std::string text;
    std::string fontName = "Times New Roman";
    int size = 8;
    int alignment = 1;  // 0 left, 1 centred, 2 right of the anchor
    Rgb colour{0, 0, 0};
    Rgb background{255, 255, 255};
    FontStyle style;
    bool transparent = true;
    DateiName labelFile;
};

// The program's one list.
TTextList& MapLabels();

// The line of the working entry.
std::string MapLabelLine(const TTextList& entry);
// Parses a line into the working entry; false for a line of fewer than eight words.
bool ParseMapLabelLine(const std::string& line, TTextList& entry);

void ClearMapLabels(TTextList& list);
// Reads a label file into a new list; lines of fewer than eight words are skipped and
// returned in `skipped`. False when the file cannot be read.
bool ReadMapLabelFile(TTextList& list, const std::string& path, std::vector<std::string>* skipped = nullptr);
// Writes the list atomically; false when it cannot be written.
bool WriteMapLabelFile(const TTextList& list, const std::string& path);
// With the file dialogs on "LBL\*.LBL" (texts 1546, 1547).
void LoadMapLabels(TTextList& list);
void SaveMapLabels(TTextList& list);

// Index of the label whose anchor pixel is nearest to (x, y); -1 without labels.
int FindNearestLabel(const TTextList& list, const MapFrame& frame, int x, int y);

// The label dialog of this library's windows (InstallSurfaceWindows): edits the
// working entry; false on cancel. Unset, labels cannot be edited.
using MapLabelEditor = std::function<bool(TTextList& entry, int x, int y, bool isNew)>;
void SetMapLabelEditor(MapLabelEditor editor);
bool MapLabelEditorSet();
// mode > 0 inserts at the pixel, < 0 deletes the nearest label, 0 edits it.
void EditMapLabel(TTextList& list, const MapFrame& frame, int x, int y, int mode);

void DrawMapLabels(const TTextList& list, const MapFrame& frame, Canvas& canvas);

}  // namespace nv
