// The sun-and-moon window on its own: opens without a position; its program name
// turns on the language switch.
#include <QApplication>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "astro/ui/dsunmoon.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/ui/dialogs.h"
#include "foundation/ui/file_manager_form.h"
#include "platform/prompter.h"
#include "platform/ui/interactive_prompter.h"
#include "shell/ui/programsetup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    nv::InitProgramGlobals(argc > 0 ? argv[0] : "");
    std::vector<std::string> params;
    for (int i = 1; i < argc; ++i) params.emplace_back(argv[i]);
    nv::SetProgramParameters(params);
    // The language tables are the main program's.
    nv::LoadLanguage(nv::Language(), "NUBIVANE", 1);
    nv::InstallUpwardHooks();
    nv::InstallFoundationWindows();
    if (const std::vector<std::string> unset = nv::UnsetUpwardHooks(); !unset.empty()) {
        std::fprintf(stderr, "sunmoon: start-up incomplete, not set: %s\n", unset.front().c_str());
        return 2;
    }
    auto prompter = std::make_unique<nv::platform::InteractivePrompter>(nullptr, nv::LanguageAnswerCaptions());
    nv::platform::SetCurrentPrompter(prompter.get());
    nv::ShowSunMoonDialog("", 0.0, 0.0, 0.0);
    nv::platform::SetCurrentPrompter(nullptr);
    return 0;
}
