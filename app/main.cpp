#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "astro/ui/mfetch.h"
#include "astro/ui/mwindprof.h"
#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/ui/dialogs.h"
#include "foundation/ui/displaywindow.h"
#include "foundation/ui/file_manager_form.h"
#include "gif/gifcodec.h"
#include "platform/cp1252.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/prompter.h"
#include "platform/ui/interactive_prompter.h"
#include "shell/batch.h"
#include "shell/mapview.h"
#include "shell/ui/programsetup.h"
#include "settings/metini.h"
#include "shell/sethelpers.h"
#include "shell/startup.h"
#include "shell/tlogpbatch.h"
#include "shell/ui/docform.h"
#include "shell/ui/configdlg.h"
#include "transfer/ui/ftpdlg.h"
#include "shell/ui/metview.h"
#include "surface/ui/maptextdlg.h"
#include "foundation/shellsettings.h"

namespace {

// The batch keyword, read before the application exists so that a batch run
// needs no display.
std::string BatchKeywordOf(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "-X" || std::string(argv[i]) == "-x") return argv[i + 1];
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    nv::platform::KeepFreedMemory();
    const std::string batchKeyword = BatchKeywordOf(argc, argv);
    const bool batch = !batchKeyword.empty();
    // The documentation run shows a window for a reader.
    const bool docRun = QString::fromStdString(batchKeyword).compare("DOC", Qt::CaseInsensitive) == 0;
    if (batch && !docRun && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // Unit start-up: home directory and program name, language, defaults.
    nv::InitProgramGlobals(argc > 0 ? argv[0] : "");
    std::vector<std::string> params;
    // Parameters are text like the settings: a typed name converts once, here.
    for (int i = 1; i < argc; ++i) params.push_back(nv::platform::TextOfFileName(argv[i]));
    nv::SetProgramParameters(params);
    nv::ProgramName = "NUBIVANE";
    // A first start that the user cancels leaves the home directory as it found it.
    std::optional<nv::HomeContents> homeBefore;
    if (!batch && !nv::StartupSettingsFileExists()) homeBefore = nv::ListHomeContents(nv::platform::HomeDirectory());
    // A new home gets the installed language tables.
    nv::CopyLanguageTablesToHome(nv::ProgramName);
    nv::InitSettingsUnit();  // loads the first language

    nv::InstallUpwardHooks();
    struct CodecGuard {
        ~CodecGuard() { nv::gif::UnregisterGifCodec(); }
    } codecGuard;
    // The windows of the libraries below that serve their own core: a GIF conversion
    // shows its progress only to a person, and the file picker is asked only in an
    // interactive run; the label editor and the FTP job window serve only the main window.
    nv::InstallFoundationWindows();
    if (!batch) nv::InstallSurfaceWindows();
    if (!batch) nv::transfer::InstallTransferWindows();
    if (const std::vector<std::string> unset = nv::UnsetUpwardHooks(!batch); !unset.empty()) {
        std::fprintf(stderr, "nubivane: start-up incomplete, not set: %s\n", unset.front().c_str());
        return nv::kBatchBadCall;
    }

    // Settings, logs and pictures all go under the home directory: a batch run
    // that cannot write there ends at once, with the reason on standard error.
    std::string homeProblem = nv::HomeDirectoryProblem();
    if (batch && !homeProblem.empty()) {
        // Said in the language of the home, which its settings file names (they are not read yet).
        if (const int language = nv::SettingsFileLanguage(nv::MainIniFile());
            language > 0 && language != nv::Language().number) {
            nv::LoadLanguage(nv::Language(), nv::ProgramName, language);
            homeProblem = nv::HomeDirectoryProblem();
        }
        std::fprintf(stderr, "nubivane: %s\n", nv::platform::FromCp1252(homeProblem).toUtf8().constData());
        return nv::kBatchHomeUnusable;
    }

    std::unique_ptr<nv::platform::Prompter> prompter;
    if (batch)
        prompter = std::make_unique<nv::platform::BatchPrompter>([](const std::string& line) { nv::BatchLog(line); });
    else
        prompter = std::make_unique<nv::platform::InteractivePrompter>(nullptr, nv::LanguageAnswerCaptions());
    nv::platform::SetCurrentPrompter(prompter.get());
    if (!batch) nv::InstallConfigDialog(nullptr);

    const nv::SettingsRead startupSettings = nv::LoadStartupSettings();
    // Declining the first start's settings ends the program; nothing is saved.
    if (nv::FirstStartDeclined()) {
        nv::RemoveConfigDialog();
        nv::platform::SetCurrentPrompter(nullptr);
        if (homeBefore) nv::RemoveAddedToHome(*homeBefore);
        return 0;
    }
    // A settings file named on the command line that is not there, or one that
    // cannot be read, ends the run: nothing is drawn or saved with other settings.
    if (!startupSettings.Read()) {
        const std::string line = nv::SettingsReadProblem(startupSettings);
        std::fprintf(stderr, "nubivane: %s\n", nv::platform::ShownText(line).toUtf8().constData());
        if (batch)
            nv::BatchLog(line + ":" + nv::CommandLineStr());
        else
            prompter->Message(line, nv::platform::MessageKind::Error);
        nv::RemoveConfigDialog();
        nv::platform::SetCurrentPrompter(nullptr);
        if (homeBefore) nv::RemoveAddedToHome(*homeBefore);
        return nv::kBatchFailed;
    }
    if (nv::Language().builtIn)
        nv::AppendLogLine(nv::LogFilePath(), "no language tables in " + nv::platform::HomeDirectory() +
                                                 " or beside the program: built-in English texts", 1);

    std::string keyword = nv::BatchKeyword;
    for (char& c : keyword) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (keyword == "SYNOP") {
        const int rc = nv::RunGuardedBatch([] { return nv::RunMapBatch(); });
        nv::platform::SetCurrentPrompter(nullptr);
        return rc;
    }
    if (keyword == "DOC") {
        // The viewer alone; the program ends when the reader closes it.
        nv::DocForms docForms;
        nv::DocForm()->SetCaption("Nubivane-" + nv::platform::FromCp1252(nv::GetLangText(160)));
        nv::DocForm()->SetStylesheet("nubivane.css");
        nv::HelpBrowser() = "welcome.htm";
        std::string page = nv::HelpBrowser();
        nv::ShowHelpPage(page, "", false);
        nv::BatchLog("batch keyword DOC: documentation shown");
        QObject::connect(nv::DocForm(), &QDialog::finished, &app, &QCoreApplication::quit);
        const int rc = app.exec();
        nv::platform::SetCurrentPrompter(nullptr);
        return rc;
    }
    if (keyword == "TLOGP") {
        const int rc = nv::RunGuardedBatch([] { return nv::RunDiagramBatch(); });
        nv::platform::SetCurrentPrompter(nullptr);
        return rc;
    }
    if (!keyword.empty()) {
        nv::BatchLog("batch keyword " + nv::BatchKeyword + " is not available:" + nv::CommandLineStr());
        nv::platform::SetCurrentPrompter(nullptr);
        return nv::kBatchBadCall;
    }

    // Told in the language of the settings, which are read by now.
    if (const std::string problem = homeProblem.empty() ? std::string() : nv::HomeDirectoryProblem(); !problem.empty())
        prompter->Message(problem, nv::platform::MessageKind::Warning);

    nv::DocForms docForms;
    nv::TLogoForm logo;
    logo.show();
    QCoreApplication::processEvents();
    nv::DisplayWindow();
    nv::WindProfilForm();
    nv::FetchForm();
    nv::TMetViewForm form;
    form.show();
    form.SetLogoWindow(&logo);
    const int rc = app.exec();
    nv::RemoveConfigDialog();
    nv::platform::SetCurrentPrompter(nullptr);
    return rc;
}
