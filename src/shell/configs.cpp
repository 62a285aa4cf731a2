/*
 * Tracks which settings file is in use: the main file, one of four lettered configuration files A
 * to D in the home directory, or a favourite. It also runs the load and save commands. Every
 * function works on the shared ProgramSettings returned by Program(). Each one first points s.ini
 * (and s.config or s.favourite) at a file and then calls LoadSettings or SaveSettings, which act
 * on whatever file s.ini names at that moment. That is why each caller puts s.ini back afterwards
 * whenever the file in use should not change.
 */
#include "shell/configs.h"

#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "platform/nativefile.h"
#include "platform/prompter.h"
#include "settings/metini.h"
#include "upperair/settingsfile.h"
#include "surface/mapdefs.h"

namespace nv {

// Index 2 gives 'C'. Any index outside 0..3 gives a blank, the same letter SaveFavourite stores
// for "no configuration".
char ConfigLetter(int itemIndex) {
    return itemIndex >= 0 && itemIndex <= 3 ? static_cast<char>('A' + itemIndex) : ' ';
}

DateiName ConfigurationFile(char letter) {
    return DateiName{HomeDir, Lower(ProgramName + "_" + std::string(1, letter)), ".ini"};
}

bool AnyConfigurationFile() {
    return !platform::NativeEntries(NativePath(HomeDir), platform::EntryKind::Files, {ProgramName + "_*.ini"}).empty();
}

// Files are compared through SameNativeFile rather than by spelling, so two spellings of one path
// on disk still count as the same file.
bool StartupSettingsInUse() {
    const std::string inUse = NativePath(IniFilePath(Program().ini));
    const auto same = [&inUse](const DateiName& file) { return platform::SameNativeFile(inUse, NativePath(IniFilePath(file))); };
    if (same(MainIniFile())) return true;
    for (int i = 0; i < 4; ++i)
        if (same(ConfigurationFile(ConfigLetter(i)))) return true;
    return false;
}

// The old file, favourite flag, letter and map index are saved before anything changes.
// LoadSettings reads whatever s.ini names, and on failure all four must be put back.
bool SelectConfiguration(int itemIndex, bool fromPanel, const DateiName& favourite) {
    ProgramSettings& s = Program();
    const DateiName ini = s.ini;
    const bool wasFavourite = s.favourite;
    const char config = s.config;
    const int mapIndex = GetMapIndex(MapList());
    s.config = ConfigLetter(itemIndex);
    s.ini = fromPanel ? ConfigurationFile(s.config) : favourite;
    ClearMapIndex(MapList());
    const SettingsRead read = LoadSettings();
    if (read.Read()) return true;
    // Nothing was read: the settings in use and the file they came from stay, so
    // that no save writes them into the file that was chosen.
    s.ini = ini;
    s.favourite = wasFavourite;
    s.config = config;
    SetMapIndex(MapList(), mapIndex);
    // Only an unreadable file is reported. Any other outcome that read nothing returns false
    // without a message.
    if (read.outcome == SettingsRead::Outcome::Unreadable)
        platform::CurrentPrompter().Message(SettingsReadProblem(read), platform::MessageKind::Error);
    return false;
}

namespace {

// The saves of one request stop at the first that fails: its message says why,
// and the others would only repeat it.
bool SaveAll(const InitialConditions& setInitialConditions) {
    // setInitialConditions runs once, before any file is written, so all five saves carry the same
    // state. The loop stops at the first failed save. s.ini is restored even then, and the file in
    // use is written last, only when A to D all succeeded.
    if (setInitialConditions) setInitialConditions();
    ProgramSettings& s = Program();
    const DateiName inUse = s.ini;
    bool ok = true;
    for (int i = 0; i < 4 && ok; ++i) {
        s.ini = ConfigurationFile(ConfigLetter(i));
        ok = SaveSettings();
    }
    s.ini = inUse;
    return ok && SaveSettings();
}

}  // namespace

bool SaveINI(int itemIndex, const InitialConditions& setInitialConditions) {
    ProgramSettings& s = Program();
    // Settings of another file (a favourite, one of "-F" or "-C", one opened by hand)
    // replace the start-up settings only when the user says so.
    if (!StartupSettingsInUse()) {
        const DateiName inUse = s.ini;
        const std::string name = platform::TextOfFileName(SettingsFileShownPath(inUse));
        const std::string question = IsFavouritePath(inUse)
                                         ? GetLangText(9507) + " " + name + ".\n" + GetLangText(9508)
                                         : GetLangText(9430) + " " + name + ".\n" + GetLangText(9431);
        // No does not touch the start-up files: it writes the settings back into the file they
        // came from.
        switch (platform::CurrentPrompter().Ask(question, platform::Answer::Cancel, true)) {
            case platform::Answer::Yes: break;
            case platform::Answer::No: return SaveFavourite(inUse, setInitialConditions);
            case platform::Answer::Cancel: return false;
        }
    }
    if (setInitialConditions) setInitialConditions();
    s.ini = MainIniFile();
    if (!SaveSettings()) return false;
    // With at least one configuration file present, only the panel's letter is written, and it
    // becomes the file in use. With none, all four are created without asking, and s.ini stays on
    // the main file.
    if (AnyConfigurationFile()) {
        s.config = ConfigLetter(itemIndex);
        s.ini = ConfigurationFile(s.config);
        return SaveSettings();
    }
    return SaveasABCD(false, setInitialConditions);
}

bool SaveasABCD(bool asked, const InitialConditions& setInitialConditions) {
    if (asked) {
        const std::string question = GetLangText(158) + "\n" + GetLangText(159);
        if (platform::CurrentPrompter().Ask(question, platform::Answer::No, true) != platform::Answer::Yes)
            return false;
    }
    return SaveAll(setInitialConditions);
}

bool SaveFavourite(const DateiName& favourite, const InitialConditions& setInitialConditions) {
    ProgramSettings& s = Program();
    s.ini = favourite;
    s.config = ' ';
    if (setInitialConditions) setInitialConditions();
    // The flag follows the path, so a file that is not a favourite path (for example one opened by
    // hand) is saved with favourite false.
    s.favourite = IsFavouritePath(favourite);
    return SaveSettings();
}

}  // namespace nv
