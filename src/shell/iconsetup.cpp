#include "shell/iconsetup.h"

#include <algorithm>

#include "archive/icons.h"
#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/shellsettings.h"
#include "foundation/dstring.h"
#include "platform/nativefile.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "shell/batch.h"
#include "settings/metini.h"
#include "surface/synopmap.h"

namespace nv {

namespace {

// Native names as bytes: a set named in Windows-1252 by another system is found too.
bool HasExt(const std::string& path, const std::string& ext) {
    return Upper(ExtractExt(path)) == Upper(ext);
}

std::string WithoutExt(const std::string& path) {
    return path.substr(0, path.size() - ExtractExt(path).size());
}

}  // namespace

bool LoadIconSets(bool interactive, const std::function<std::string()>& choose) {
    TIconTable& t = IconTable();
    t.scale = std::max(1, Settings().Icon_size);
    ProgramSettings& ps = Program();
    IconTableLoad(t, ps.ICB_file);
    // The question says what is missing: a bare file question at start tells the user nothing.
    const std::string missing = GetLangText(1788) + ps.ICB_file;
    while (!t.loaded && interactive) {
        const std::string dir = platform::NativeFolderOf(NewNativePath(ps.ICB_file));
        const std::string chosen =
            choose ? choose()
                   : platform::CurrentPrompter().ChooseFile(missing, dir,
                                                            GetLangText(1789) + " (*.icb *.ica *.ICB *.ICA)", false);
        if (chosen.empty()) {
            // Without icons the map draws the symbols' code numbers: that is said, not left to be guessed.
            platform::CurrentPrompter().Message(missing + "\n" + GetLangText(9553), platform::MessageKind::Warning);
            break;
        }
        if (!platform::IsNativeFile(chosen)) continue;
        // The set goes into the settings file, which holds Windows-1252 text only.
        if (const std::string why = Cp1252Refusal(platform::ToProgramPath(chosen)); !why.empty()) {
            platform::CurrentPrompter().Message(why, platform::MessageKind::Warning);
            continue;
        }
        if (HasExt(chosen, ".ica") && !IconFileLoadICA(chosen)) continue;
        const std::string icb = WithoutExt(chosen) + ".icb";
        if (IconTableLoad(t, icb)) ps.ICB_file = platform::ToProgramPath(NativePath(icb));
    }
    if (!t.loaded && !interactive) BatchLog(GetLangText(1788) + ps.ICB_file);

    IconTableLoadIndexed(ExtractDirPart(ps.IBM_file));
    std::string idx = ps.IBM_file;
    const std::size_t dot = idx.find_last_of('.');
    if (dot != std::string::npos && dot > idx.find_last_of("\\/")) idx.erase(dot);
    OBSPlotter().PictureIndex = idx + ".idx";
    return t.loaded;
}

}  // namespace nv
