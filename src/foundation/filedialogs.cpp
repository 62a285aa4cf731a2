/*
 * Connects the file layer to the desktop. ShellOpen and RunProgram start programs or hand files
 * and URLs to the desktop. The dialog functions turn a "text|mask" filter into Qt's form and ask
 * either an installed FilePicker or the current prompter. The disk-space functions read the free
 * space of a path's file system. FileSelectDialog and FileSaveDialog both go through
 * FileDialogCore, which stores the chosen folder, name and extension in the DateiName record
 * through SetChosenFile; only the save path then asks before an existing file is overwritten.
 */
#include "foundation/filedialogs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cstdint>

#include <unistd.h>

#include <sys/stat.h>

#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/filesdetail.h"
#include "foundation/numeric.h"
#include "platform/nativefile.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/prompter.h"

namespace nv {

using namespace files_detail;

// --- programs ---------------------------------------------------------------------------

bool ShellOpen(const std::string& file, const std::vector<std::string>& args, const std::string& dir, int) {
    // Anything holding a scheme separator counts as a URL and goes to the desktop before any path
    // conversion.
    if (file.find("://") != std::string::npos) return QDesktopServices::openUrl(QUrl(Q(file)));
    const std::string native = NativePath(file);
    const std::string workDir = dir.empty() ? std::string() : NativePath(dir);
    // Only an existing file that the process may execute is started directly with args and the
    // working folder; any other file opens with its desktop association, and args are not passed
    // on then.
    if (platform::IsNativeFile(native) && ::access(native.c_str(), X_OK) == 0)
        return platform::StartProgramDetached(native, args, workDir);
    return QDesktopServices::openUrl(platform::NativeFileUrl(native));
}

bool RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& dir, bool wait,
                int timeoutMs) {
    // A bare program name is looked up on the search path; a path is resolved.
    const std::string exe = LastSep(program) == std::string::npos ? program : NativePath(program);
    const std::string workDir = dir.empty() ? std::string() : NativePath(dir);
    bool started;
    if (wait)
        started = platform::RunProgram(exe, args, timeoutMs, workDir).started;
    else
        started = platform::StartProgramDetached(exe, args, workDir);
    // The user is told with text 607 and the name as passed in, not the resolved path.
    if (!started)
        platform::CurrentPrompter().Message(GetLangText(607) + " " + program + "!", platform::MessageKind::Error);
    return started;
}

// --- file dialogs ---------------------------------------------------------------------------

namespace {
// A function-local static, built on first use, so SetFilePicker may run before or after any
// dialog; an empty function means no picker is installed.
FilePicker& Picker() {
    static FilePicker picker;
    return picker;
}
}  // namespace

void SetFilePicker(FilePicker picker) {
    Picker() = std::move(picker);
}

bool FilePickerSet() { return bool(Picker()); }

// Example: filter "Charts" with ext ".gif" gives "Charts (*.gif)|*.gif", while "Charts (*.gif)"
// only gets "|*.gif" appended.
std::string PickerFilter(const std::string& filter, const std::string& ext) {
    if (filter.find('|') != std::string::npos) return filter;
    std::string f = filter;
    if (f.find("*.") == std::string::npos) f += " (*" + ext + ")";
    return f + "|*" + ext;
}

// Splits on ';' and blank alike and skips the empty pieces left by doubled or trailing separators,
// so "*.icb; *.ica" gives two masks and an empty mask gives an empty list.
std::vector<std::string> FilterMasks(const std::string& mask) {
    std::vector<std::string> masks;
    size_t from = 0;
    while (from <= mask.size()) {
        const size_t end = std::min(mask.find_first_of("; ", from), mask.size());
        if (end > from) masks.push_back(mask.substr(from, end - from));
        from = end + 1;
    }
    return masks;
}

void SetChosenFile(const std::string& nativeDir, const std::string& name, DateiName& rec) {
    // Under the home directory the program's relative form, elsewhere the native path.
    std::string dir = nativeDir;
    if (dir.empty() || dir.back() != '/') dir += '/';
    dir = platform::ToProgramPath(dir);
    rec.dir = dir;
    rec.name = name;
    // ".*" takes the lower-cased extension of the first file in the folder named name plus any
    // extension; with no such file it stays ".*".
    if (rec.ext == ".*") {
        const std::vector<std::string> matches =
            platform::NativeEntries(nativeDir, platform::EntryKind::Files, {platform::FileNameOfText(name) + ".*"});
        if (!matches.empty()) rec.ext = LowerAscii(matches.front().substr(matches.front().rfind('.')));
    }
}

bool FileDialogCore(const std::string& filter, DateiName& rec, bool saveMode) {
    // An installed picker takes over completely in interactive runs, and none of the conversion
    // below happens.
    if (Picker() && IsInteractive()) return Picker()(filter, rec, saveMode);
    // Qt's filter form: "text (mask);;text (mask)".
    const std::string pf = PickerFilter(filter, rec.ext);
    std::string qtFilter;
    size_t pos = 0;
    // Reads pf as text, mask, text, mask: bar ends at the separator after each mask, or npos at
    // the end. Example: "Charts|*.gif;*.bmp|All|*.*" becomes "Charts (*.gif *.bmp);;All (*.*)",
    // and a text with no mask is taken bare.
    while (pos <= pf.size()) {
        size_t bar = pf.find('|', pos);
        const std::string text = pf.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos);
        std::string mask;
        if (bar != std::string::npos) {
            const size_t next = pf.find('|', bar + 1);
            mask = pf.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
            bar = next;
        }
        if (!qtFilter.empty()) qtFilter += ";;";
        // Qt separates the masks of one entry by blanks.
        std::string masks;
        for (const std::string& m : FilterMasks(mask)) masks += (masks.empty() ? "" : " ") + m;
        qtFilter += masks.empty() ? text : text + " (" + masks + ")";
        if (bar == std::string::npos) break;
        pos = bar + 1;
    }
    const std::string name = rec.name == "*" ? std::string() : rec.name;
    // A file to save: FileSaveDialog asks itself about one that exists.
    platform::Prompter& prompter = platform::CurrentPrompter();
    const std::string start = name.empty() ? std::string() : name + rec.ext;
    const std::string chosen =
        saveMode ? prompter.ChooseFileToWrite(GetLangText(611), NativePath(rec.dir), qtFilter, start)
                 : prompter.ChooseFile(GetLangText(612), NativePath(rec.dir), qtFilter, false, start);
    if (chosen.empty()) return false;
    // The name as the settings hold it (text, not the file system's bytes).
    std::string base = platform::TextOfFileName(platform::NativeNameOf(chosen));
    const std::string ext = ExtractExt(base);
    // On open, an extension that differs only in case keeps rec.ext ("CHART.GIF" keeps ".gif"). A
    // record asking for ".*" keeps it for SetChosenFile to resolve, and a name without extension
    // keeps rec.ext.
    if (!ext.empty()) {
        // A file to write takes the extension as given, letter for letter ("Chart.GIF").
        if (rec.ext != ".*" && (saveMode ? ext != rec.ext : Upper(ext) != Upper(rec.ext))) rec.ext = ext;
        base = base.substr(0, base.size() - ext.size());
    }
    const std::string folder = platform::AbsoluteNativePath(platform::NativeFolderOf(chosen));
    SetChosenFile(folder, base, rec);
    return true;
}

bool FileSelectDialog(const std::string& filter, DateiName& rec) {
    const bool ok = FileDialogCore(filter, rec, false);
    // Pending events are processed only when an application object exists and this is its thread,
    // so the dialog's window can go away at once; on other threads this step is skipped.
    if (auto* app = QCoreApplication::instance(); app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents();
    return ok;
}

int FileSaveDialog(const std::string& filter, DateiName& rec) {
    if (!FileDialogCore(filter, rec, true) || rec.name.empty()) return -1;
    // The question defaults to No, and any answer other than Yes gives 1 with rec already set to
    // the chosen file.
    if (FileExists(rec.Path()) &&
        platform::CurrentPrompter().Ask(rec.Path() + " " + GetLangText(609), platform::Answer::No) !=
            platform::Answer::Yes)
        return 1;
    return 0;
}

// --- disk space -----------------------------------------------------------------------------

double DiskFreePercent(const std::string& path, double& freeMB) {
    // freeMB is zeroed first so it is defined when the space cannot be read; that case reports 100
    // percent, which DiskSpaceWarning treats as nothing to show.
    freeMB = 0;
    // The nearest existing level tells the file system.
    std::int64_t free = 0, total = 0;
    if (!platform::NativeDiskSpace(NativePath(path), free, total)) return 100;
    // Whole KiB divided by 1000: 5,242,880,000 free bytes give 5,120,000 KiB and a freeMB of 5120.
    // The percent below is integer arithmetic, so 37.9 % reads 37.
    freeMB = static_cast<double>(free / 1024) / 1000.0;
    return static_cast<double>((free * 100) / total);
}

std::string DiskSpaceWarning(const std::string& path) {
    double freeMB = 0;
    const double pct = DiskFreePercent(path, freeMB);
    const std::string text = "(" + FormatFixed(pct, pct <= 5 ? 1 : 0) + GetLangTextOr(8705, "% free)");
    if (pct < 1) {
        platform::CurrentPrompter().Message(GetLangTextOr(8703, "!!! WARNING !!!") + "\r\r" +
                                                GetLangTextOr(8704, "Free space on ") + path + " :" +
                                                Real2Str(freeMB, 5, 3) + " MB " + text,
                                            platform::MessageKind::Warning);
    }
    // A result of exactly 100 gives an empty text, and so does a space that could not be read.
    return pct < 100 ? text : std::string();
}

}  // namespace nv
