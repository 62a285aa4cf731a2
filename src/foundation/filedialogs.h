#pragma once
// What the file layer asks of the desktop: file dialogs, external programs and
// free disk space.
#include <functional>
#include <string>
#include <vector>

#include "foundation/dfiles.h"

namespace nv {

// --- programs -----------------------------------------------------------------
// Hands a file or URL to the desktop, or starts a program, without waiting.
bool ShellOpen(const std::string& file, const std::vector<std::string>& args, const std::string& dir, int show = 0);
// Starts program with an argument list (no shell). With wait it waits up to
// timeoutMs while the window stays responsive. A failed start is reported.
bool RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& dir, bool wait,
                int timeoutMs = 600000);

// --- file dialogs -----------------------------------------------------------------
// The picker: the program's own window when one is installed (interactive
// runs), else the current prompter's file question. filter is "text|mask|..."
// or a plain description. True when a file was chosen; rec then names it.
using FilePicker = std::function<bool(const std::string& filter, DateiName& rec, bool saveMode)>;
void SetFilePicker(FilePicker picker);
bool FilePickerSet();
bool FileDialogCore(const std::string& filter, DateiName& rec, bool saveMode);
bool FileSelectDialog(const std::string& filter, DateiName& rec);
// -1 cancelled, 1 the file exists and may not be overwritten, 0 go on.
int FileSaveDialog(const std::string& filter, DateiName& rec);
// The filter of the picker: "text (*ext)|*ext" unless it already holds "|".
std::string PickerFilter(const std::string& filter, const std::string& ext);
// The masks of one filter entry: "*.icb;*.ica" (or blank-separated) gives both.
std::vector<std::string> FilterMasks(const std::string& mask);
// A chosen native file path into rec (program form under the home directory);
// an extension ".*" takes the extension of the first existing match.
void SetChosenFile(const std::string& nativeDir, const std::string& name, DateiName& rec);

// --- disk space ---------------------------------------------------------------
double DiskFreePercent(const std::string& path, double& freeMB);
std::string DiskSpaceWarning(const std::string& path);

}  // namespace nv
