#include "shell/configs.h"

#include <QDir>
#include <QString>

#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "platform/prompter.h"
#include "settings/metini.h"
#include "upperair/settingsfile.h"
#include "surface/mapdefs.h"

namespace nv {

char ConfigLetter(int itemIndex) {
    return itemIndex >= 0 && itemIndex <= 3 ? static_cast<char>('A' + itemIndex) : ' ';
}

DateiName ConfigurationFile(char letter) {
    return DateiName{HomeDir, Lower(ProgramName + "_" + std::string(1, letter)), ".ini"};
}

bool AnyConfigurationFile() {
    const QDir home(QString::fromStdString(NativePath(HomeDir)));
    const QString pattern = QString::fromStdString(ProgramName + "_*.ini");
    // QDir compares name filters without regard to case unless told otherwise.
    return !home.entryList({pattern}, QDir::Files).isEmpty();
}

void SelectConfiguration(int itemIndex, bool fromPanel, const DateiName& favourite) {
    ProgramSettings& s = Program();
    s.config = ConfigLetter(itemIndex);
    s.ini = fromPanel ? ConfigurationFile(s.config) : favourite;
    ClearMapIndex(MapList());
    LoadSettings();
}

namespace {

// The saves of one request stop at the first that fails: its message says why,
// and the others would only repeat it.
bool SaveAll(const InitialConditions& setInitialConditions) {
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
    // A favourite in use replaces the start-up settings only when the user says so.
    if (s.favourite && IsFavouritePath(s.ini)) {
        const DateiName favourite = s.ini;
        const std::string question = GetLangText(9507) + " " + favourite.name + ".\n" + GetLangText(9508);
        switch (platform::CurrentPrompter().Ask(question, platform::Answer::Cancel, true)) {
            case platform::Answer::Yes: break;
            case platform::Answer::No: return SaveFavourite(favourite, setInitialConditions);
            case platform::Answer::Cancel: return false;
        }
    }
    if (setInitialConditions) setInitialConditions();
    s.ini = MainIniFile();
    if (!SaveSettings()) return false;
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
    s.favourite = true;
    return SaveSettings();
}

}  // namespace nv
