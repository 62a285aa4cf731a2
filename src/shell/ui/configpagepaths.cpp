/*
 * Builds and runs the file-path page of the settings dialog. On a first run, while
 * PfadEinstellungsPanel is hidden, ApplyPresets turns the two preset lists into archive patterns;
 * otherwise Show and Apply move the observation, upper-air and two forecast local patterns and
 * server folders, plus the server options, between widgets and settings. Apply also warns about
 * server folders that cannot be found, and Unstorable reports the first field that cannot be
 * stored as Windows-1252. Each browse button goes through one table in DataBtnClick that gives its
 * edit, dialog text, extension and whether it picks a folder or a dated file pattern.
 */
#include "shell/ui/configpagepaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/datedfiles.h"
#include "foundation/dfiles.h"
#include "foundation/dstring.h"
#include "foundation/filedialogs.h"
#include "foundation/shellsettings.h"
#include "foundation/ui/widgethelpers.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "settings/metini.h"
#include "shell/serversync.h"
#include "shell/sethelpers.h"
#include "shell/ui/configpagetools.h"

namespace nv {

using namespace configpage;
using ui::LangText;
using ui::Named;
using ui::Q;
using ui::S;

namespace {

// The first-run presets of the archive lists (the "tlp" twins are made from them).
const char* const kDcbPresets[] = {"..\\nubivane\\YYYY\\MM\\DD\\", "..\\nubivane\\dcb\\YYYY\\MM\\DD\\",
                                   "..\\nubivane\\dcb\\"};

// Renames the first "\dcb\" folder to kind: "x\dcb\YYYY\" with "tlp" becomes "x\tlp\YYYY\", and a
// preset without that folder stays unchanged.
std::string Twin(std::string s, const std::string& kind) {
    const size_t p = s.find("\\dcb\\");
    if (p != std::string::npos) s.replace(p + 1, 3, kind);
    return s;
}

// The directory a preset gives, relative to the home directory.
std::string PresetDir(int i, const std::string& kind) {
    // Drops the leading folder prefix that every preset shares: preset 2 with "tlp" gives "tlp\".
    return Twin(kDcbPresets[i], kind).substr(std::string("..\\nubivane\\").size());
}

// A directory server's folder is there: the part of the text before its first
// date folder ("YYYY", "MM", ...). A download service's address is not checked.
bool ServerFolderExists(const std::string& server) {
    if (serversync::IsSwirlcastServer(server) || server.find("://") != std::string::npos) return true;
    std::string fixed;
    size_t from = 0;
    // Walks the parts between separators and stops at the first one made only of Y, M, D and H
    // letters: "D:\arc\YYYY\MM\" keeps "D:\arc\", and "D:\arc" keeps it whole.
    while (from < server.size()) {
        const size_t sep = server.find_first_of("\\/", from);
        const std::string part = server.substr(from, sep == std::string::npos ? std::string::npos : sep - from);
        if (!part.empty() && part.find_first_not_of("YMDHymdh") == std::string::npos) break;
        if (sep == std::string::npos) {
            fixed += part;
            break;
        }
        fixed += server.substr(from, sep - from + 1);
        from = sep + 1;
    }
    // A pattern that starts with a date folder leaves nothing to check and counts as present.
    return fixed.empty() || DirExists(fixed);
}

// An archive holds one file per term: its name must carry the date.
bool HasDatePattern(const DateiName& rec) { return rec.name.find("YY") != std::string::npos; }

}  // namespace

ConfigPathsPage::ConfigPathsPage() {
    setObjectName("Dateipfade");
    auto* v = new QVBoxLayout(this);
    DefaultSettingsGroup = Group(this, "DefaultSettingsGroup");
    DCBPathSelectList = Named(new QComboBox(DefaultSettingsGroup), "DCBPathSelectList");
    TLPPathSelectList = Named(new QComboBox(DefaultSettingsGroup), "TLPPathSelectList");
    auto* dl = new QGridLayout(DefaultSettingsGroup);
    dl->addWidget(Named(new QLabel(DefaultSettingsGroup), "DCBPathSelectLabel"), 0, 0);
    dl->addWidget(DCBPathSelectList, 0, 1);
    dl->addWidget(Named(new QLabel(DefaultSettingsGroup), "TLPPathSelectLabel"), 1, 0);
    dl->addWidget(TLPPathSelectList, 1, 1);
    v->addWidget(DefaultSettingsGroup);
    PfadEinstellungsPanel = Named(new QWidget(this), "PfadEinstellungsPanel");
    auto* pv = new QVBoxLayout(PfadEinstellungsPanel);
    // Each archive gets one group with a local browse button and edit beside a server button and
    // edit, and both buttons go to DataBtnClick, which tells them apart by sender.
    auto pathBox = [this, pv](const char* name, const char* local, const char* server, QGroupBox*& box,
                              QPushButton*& lb, QPushButton*& sb, QLineEdit*& le, QLineEdit*& se,
                              const char* localEdit, const char* serverEdit) {
        box = Group(PfadEinstellungsPanel, name);
        lb = Named(new QPushButton(box), local);
        sb = Named(new QPushButton(box), server);
        le = Named(new QLineEdit(box), localEdit);
        se = Named(new QLineEdit(box), serverEdit);
        // Local archive and server side by side: the page fits a screen of 768 lines.
        auto* l = new QGridLayout(box);
        l->addWidget(lb, 0, 0);
        l->addWidget(le, 0, 1);
        l->addWidget(sb, 0, 2);
        l->addWidget(se, 0, 3);
        pv->addWidget(box);
        connect(lb, &QPushButton::clicked, this, [this, lb] { DataBtnClick(lb); });
        connect(sb, &QPushButton::clicked, this, [this, sb] { DataBtnClick(sb); });
    };
    pathBox("SynopBox", "DCBBtn", "DCBServerBtn", SynopBox, DCBBtn, DCBServerBtn, DCBFileEdit, DCBServerEdit,
            "DCBFileEdit", "DCBServerEdit");
    DCBnodubBox = Named(new QCheckBox(SynopBox), "DCBnodubBox");
    // The cast relies on pathBox having given SynopBox a grid; the duplicates box spans row 1
    // across all four columns.
    static_cast<QGridLayout*>(SynopBox->layout())->addWidget(DCBnodubBox, 1, 0, 1, 4);
    pathBox("TempBox", "TLPBtn", "TLPServerBtn", TempBox, TLPBtn, TLPServerBtn, TLPFileEdit, TLPServerEdit,
            "TLPFileEdit", "TLPServerEdit");
    pathBox("FCSBox", "FCSBtn", "FCSServerBtn", FCSBox, FCSBtn, FCSServerBtn, FCSFileEdit, FCSServerEdit,
            "FCSFileEdit", "FCSServerEdit");
    pathBox("FCTBox", "FCTBtn", "FCTServerBtn", FCTBox, FCTBtn, FCTServerBtn, FCTFileEdit, FCTServerEdit,
            "FCTFileEdit", "FCTServerEdit");
    ServerGroup = Group(PfadEinstellungsPanel, "ServerGroup");
    LockAgeSpin = Spin(ServerGroup, "LockAgeSpin", 0, 86400);
    AutoUpdateSpin = Spin(ServerGroup, "AutoUpdateSpin", -1440, 1440);
    DeleteTimeBox = Spin(ServerGroup, "DeleteTimeBox", 1, 3650);
    // The period starts at 30 and is never loaded from settings; DeleteOldBtnClick reads it.
    DeleteTimeBox->setValue(30);
    DeleteOldBtn = Named(new QPushButton(ServerGroup), "DeleteOldBtn");
    auto* sl = new QGridLayout(ServerGroup);
    sl->addWidget(Named(new QLabel(ServerGroup), "LockAgeLabel"), 0, 0);
    sl->addWidget(LockAgeSpin, 0, 1);
    sl->addWidget(Named(new QLabel(ServerGroup), "AutoUpdateLabel"), 0, 2);
    sl->addWidget(AutoUpdateSpin, 0, 3);
    sl->addWidget(Named(new QLabel(ServerGroup), "DeleteTimeLabel"), 1, 0);
    sl->addWidget(DeleteTimeBox, 1, 1);
    sl->addWidget(DeleteOldBtn, 1, 2);
    pv->addWidget(ServerGroup);
    SwirlcastBox = Group(PfadEinstellungsPanel, "SwirlcastBox");
    SwirlcastBtn = Named(new QPushButton(SwirlcastBox), "SwirlcastBtn");
    (new QHBoxLayout(SwirlcastBox))->addWidget(SwirlcastBtn);
    pv->addWidget(SwirlcastBox);
    v->addWidget(PfadEinstellungsPanel);

    connect(DeleteOldBtn, &QPushButton::clicked, this, [this] { DeleteOldBtnClick(); });
    connect(SwirlcastBtn, &QPushButton::clicked, this, [this] { SwirlcastBtnClick(); });
}

void ConfigPathsPage::SetCaptions() {
    auto child = [this](const char* name) { return findChild<QObject*>(name); };
    SetCaptionTexts({
        {DefaultSettingsGroup, 783}, {child("DCBPathSelectLabel"), 784}, {child("TLPPathSelectLabel"), 785},
        {SynopBox, 787}, {DCBBtn, 788}, {DCBServerBtn, 789}, {DCBnodubBox, 790}, {TempBox, 791}, {TLPBtn, 788},
        {TLPServerBtn, 789}, {FCSBtn, 788}, {FCSServerBtn, 789}, {FCTBtn, 788}, {FCTServerBtn, 789},
        {ServerGroup, 794}, {child("LockAgeLabel"), 795}, {child("AutoUpdateLabel"), 796},
        {child("DeleteTimeLabel"), 797}, {DeleteOldBtn, 798}, {SwirlcastBox, 799}, {SwirlcastBtn, 800},
    });
    // The forecast boxes show a fixed hint of their folder pattern after the caption.
    FCSBox->setTitle(Q(GetLangText(792) + "   (..\\MOD\\YYYYMMDDHH\\)"));
    FCTBox->setTitle(Q(GetLangText(793) + "   (..\\MOD\\YYYYMMDDHH\\)"));
    // Each list holds the three presets, renamed for its kind, and then a last item at index 3,
    // which ApplyPresets treats as "browse".
    for (QComboBox* list : {DCBPathSelectList, TLPPathSelectList}) {
        const std::string kind = list == DCBPathSelectList ? "dcb" : "tlp";
        list->clear();
        for (const char* p : kDcbPresets) list->addItem(Q(Twin(p, kind)));
        list->addItem(LangText(786));
    }
}

void ConfigPathsPage::Show(const ProgramSettings& p, const ShellSettings& s) {
    // The first-run lists start on the preset the configured pattern already names.
    for (QComboBox* list : {DCBPathSelectList, TLPPathSelectList}) {
        const bool dcb = list == DCBPathSelectList;
        // Comparison is on the lower-cased folder part of the stored pattern; with no match the
        // list keeps its current item.
        const std::string dir = Lower(ExtractDirPart(dcb ? s.DCB_file : p.TLP_file));
        for (int i = 0; i < 3; ++i)
            if (Lower(PresetDir(i, dcb ? "dcb" : "tlp")) == dir) list->setCurrentIndex(i);
    }
    DCBFileEdit->setText(Q(s.DCB_file));
    DCBServerEdit->setText(Q(s.DCB_server));
    TLPFileEdit->setText(Q(p.TLP_file));
    TLPServerEdit->setText(Q(p.TLP_server));
    FCSFileEdit->setText(Q(p.surfaceForecast.pattern));
    FCSServerEdit->setText(Q(p.surfaceForecast.server));
    FCTFileEdit->setText(Q(p.upperAirForecast.pattern));
    FCTServerEdit->setText(Q(p.upperAirForecast.server));
    DCBnodubBox->setChecked(s.killdubs);
    LockAgeSpin->setValue(FileLockAge);
    AutoUpdateSpin->setValue(p.auto_update);
}

// True while the detailed path panel is hidden.
bool ConfigPathsPage::FirstRun() const { return PfadEinstellungsPanel->isHidden(); }

void ConfigPathsPage::ApplyPresets(ProgramSettings& p, ShellSettings& s) {
    struct Preset {
        QComboBox* list;
        QPushButton* button;
        QLineEdit* edit;
        const char* kind;
    };
    for (const Preset& pr : {Preset{DCBPathSelectList, DCBBtn, DCBFileEdit, "dcb"},
                             Preset{TLPPathSelectList, TLPBtn, TLPFileEdit, "tlp"}}) {
        const int i = pr.list->currentIndex();
        // Index 2 for "dcb" gives "dcb\YYYYMMDDHH.dcb"; the last item or no item opens the file
        // dialog instead, which on cancel leaves the edit as it was.
        if (i >= 0 && i < 3) {
            pr.edit->setText(Q(PresetDir(i, pr.kind) + "YYYYMMDDHH." + pr.kind));
        } else {
            DataBtnClick(pr.button);
        }
    }
    s.DCB_file = S(DCBFileEdit->text());
    p.TLP_file = S(TLPFileEdit->text());
    // The current files are those the patterns give for now, never the patterns themselves.
    SetCurrentFromPattern(s.DCB_file, p.dcbCurrent);
    SetCurrentFromPattern(p.TLP_file, p.tlpCurrent);
    // The message is shown once both patterns have been stored.
    platform::CurrentPrompter().Message(GetLangText(841), platform::MessageKind::Information);
}

void ConfigPathsPage::Apply(ProgramSettings& p, ShellSettings& s) {
    s.DCB_file = S(DCBFileEdit->text());
    p.TLP_file = S(TLPFileEdit->text());
    // Keeps the current file's date under the new pattern: the date is read from the old current
    // name by the new pattern's name and expanded again; without a date, the pattern record itself
    // becomes current.
    auto dated = [](const std::string& pattern, const DateiName& current) {
        DateiName out;
        const std::string date = DateStrFromPatternName(current.name, PathRecord(pattern).name);
        if (!date.empty()) ExpandDatedPath(date, PathRecord(pattern), out);
        return out.name.empty() ? PathRecord(pattern) : out;
    };
    p.dcbCurrent = dated(s.DCB_file, p.dcbCurrent);
    p.tlpCurrent = dated(p.TLP_file, p.tlpCurrent);
    s.DCB_server = S(DCBServerEdit->text());
    p.TLP_server = S(TLPServerEdit->text());
    p.surfaceForecast.server = S(FCSServerEdit->text());
    p.upperAirForecast.server = S(FCTServerEdit->text());
    p.surfaceForecast.pattern = S(FCSFileEdit->text());
    p.upperAirForecast.pattern = S(FCTFileEdit->text());
    // fcs_file mirrors the surface forecast pattern.
    s.fcs_file = p.surfaceForecast.pattern;
    s.killdubs = DCBnodubBox->isChecked();
    p.auto_update = AutoUpdateSpin->value();
    FileLockAge = LockAgeSpin->value();
    // A server folder that is not there would leave every fetch empty without a word.
    std::string missing;
    for (const QLineEdit* edit : {DCBServerEdit, TLPServerEdit, FCSServerEdit, FCTServerEdit}) {
        const std::string server = S(edit->text());
        // Empty server fields are skipped, and all missing folders are gathered into one warning.
        if (!server.empty() && !ServerFolderExists(server)) missing += "\n" + server;
    }
    if (!missing.empty()) platform::CurrentPrompter().Message(GetLangText(8261) + missing, platform::MessageKind::Warning);
}

std::string ConfigPathsPage::Unstorable() const {
    // Checks the fields in this order and returns the first reason found; an empty string means
    // every field can be stored.
    for (const QLineEdit* edit : {DCBFileEdit, DCBServerEdit, TLPFileEdit, TLPServerEdit, FCSFileEdit, FCSServerEdit,
                                  FCTFileEdit, FCTServerEdit})
        if (const std::string why = Cp1252Refusal(platform::TextOfTyped(edit->text())); !why.empty()) return why;
    return {};
}

void ConfigPathsPage::DataBtnClick(QPushButton* sender) {
    struct PathButton {
        QPushButton* button;
        QLineEdit* edit;
        int text;
        const char* ext;
        bool server;
    };
    const PathButton table[] = {
        {DCBBtn, DCBFileEdit, 849, ".dcb", false},      {TLPBtn, TLPFileEdit, 850, ".tlp", false},
        {DCBServerBtn, DCBServerEdit, 851, ".dcb", true}, {TLPServerBtn, TLPServerEdit, 852, ".tlp", true},
        {FCSBtn, FCSFileEdit, 853, ".dcb", false},      {FCTBtn, FCTFileEdit, 854, ".tlp", false},
        {FCSServerBtn, FCSServerEdit, 855, ".dcb", true}, {FCTServerBtn, FCTServerEdit, 856, ".tlp", true},
    };
    const auto it = std::find_if(std::begin(table), std::end(table),
                                 [sender](const PathButton& b) { return b.button == sender; });
    // A sender outside the table does nothing.
    if (it == std::end(table)) return;
    const bool forecast = sender == FCSBtn || sender == FCTBtn;
    const bool forecastServer = sender == FCSServerBtn || sender == FCTServerBtn;
    DateiName rec;
    if (forecast) {
        const TForecastSource& src = sender == FCSBtn ? Program().surfaceForecast : Program().upperAirForecast;
        // Forecast buttons start in the folder of the current pattern, with a file name made from
        // a prefix and the source's name.
        rec = PathRecord(ExtractDirPart(src.pattern));
        rec.name = std::string(sender == FCSBtn ? "SYNOP-" : "TEMP-") + src.name;
    } else if (forecastServer) {
        rec.dir = S(it->edit->text());
        // Forecast server folders get a trailing backslash before "*" is used as the file name.
        if (!rec.dir.empty() && rec.dir.back() != '\\' && rec.dir.back() != '/') rec.dir += '\\';
        rec.name = "*";
    } else if (it->server) {
        rec.dir = S(it->edit->text());
        rec.name = "*";
    } else {
        rec = PathRecord(S(it->edit->text()));
    }
    // The extension always comes from the table, whatever the field held.
    rec.ext = it->ext;
    // A cancelled dialog leaves the edit unchanged.
    if (!FileSelectDialog(GetLangText(it->text) + "|*" + it->ext, rec)) return;
    // The path goes into the settings file, which holds Windows-1252 text only.
    if (const std::string why = Cp1252Refusal(rec.Path()); !why.empty()) {
        platform::CurrentPrompter().Message(why, platform::MessageKind::Warning);
        return;
    }
    MakeDatePatterns(rec);
    // Forecast files always use the fixed hourly name, whatever file was picked.
    if (forecast) rec.name = "YYYYMMDDHH";
    // A local archive pattern without "YY" is refused with a message, and the edit keeps its old
    // text.
    if (!it->server && !forecast && !HasDatePattern(rec)) {
        platform::CurrentPrompter().Message(GetLangText(824), platform::MessageKind::Information);
        return;
    }
    // Server buttons store only the folder, and the others store folder, name and extension.
    it->edit->setText(Q(it->server ? rec.dir : rec.dir + rec.name + rec.ext));
}

void ConfigPathsPage::DeleteOldBtnClick() {
    // Nothing goes without a question that names the folders, the period and the
    // number of files; what was removed is said afterwards (Cancel cannot undo it).
    // The archive paths are those on the page, saved or not: the ones the user sees.
    const int days = DeleteTimeBox->value();
    // FindOldLocalData gets the period in days and the four archive fields as shown on the page.
    platform::Prompter& prompter = platform::CurrentPrompter();
    const OldLocalData old = FindOldLocalData(days, ArchivePatterns{S(DCBFileEdit->text()), S(DCBServerEdit->text()),
                                                                    S(TLPFileEdit->text()), S(TLPServerEdit->text())});
    std::string folders = GetLangText(9550) + ":";
    for (const OldLocalData::Root& root : old.roots)
        folders +=
            "\n" + platform::TextOfFileName(root.path) + (root.exists ? "" : " (" + GetLangText(9551) + ")");
    const std::string olderThan = GetLangText(8252) + " " + std::to_string(days) + " " + GetLangText(8253);
    // When nothing is old enough, the user only gets a report naming the period and folders;
    // nothing is asked.
    if (old.files.empty()) {
        prompter.Message(GetLangText(8259) + " " + std::to_string(days) + " " + GetLangText(8253) + ".\n\n" + folders,
                         platform::MessageKind::Information);
        return;
    }
    // Keeps the first ten characters of the formatted time, which drops the hours and minutes.
    auto day = [](double d) { return DateTimeToDDMMYYYYhhnn(d).substr(0, 10); };
    const std::string period = day(old.oldest) + " - " + day(old.newest);
    const std::string question = GetLangText(8250) + "\n\n" + folders + "\n" + GetLangText(8251) + ": " + period +
                                 " (" + olderThan + ")\n" + GetLangText(8254) + ": " +
                                 std::to_string(old.files.size()) + "\n\n" + GetLangText(8255);
    // No is the default, and any answer other than Yes stops before anything is removed.
    if (prompter.Ask(question, platform::Answer::No) != platform::Answer::Yes) return;
    const int removed = RemoveOldLocalData(old);
    std::string done = GetLangText(8256) + ": " + std::to_string(removed) + " " + GetLangText(8257) + " " + period;
    // Files found but not removed turn the final report into a warning.
    const int left = static_cast<int>(old.files.size()) - removed;
    if (left > 0) done += "\n" + GetLangText(8258) + ": " + std::to_string(left);
    AppendLogLine({}, done, 1);
    prompter.Message(done, left > 0 ? platform::MessageKind::Warning : platform::MessageKind::Information);
}

void ConfigPathsPage::SwirlcastBtnClick() {
    if (!serversync::SwirlcastAvailable()) {
        platform::CurrentPrompter().Message(GetLangText(857), platform::MessageKind::Information);
        return;
    }
    // A trailing slash is dropped so each suffix joins with a single slash; only three server
    // fields are filled, and the upper-air forecast server stays as it was.
    std::string base = serversync::SwirlcastServiceUrl();
    if (!base.empty() && base.back() == '/') base.pop_back();
    DCBServerEdit->setText(Q(base + "/_dcb/"));
    TLPServerEdit->setText(Q(base + "/_tlp/"));
    FCSServerEdit->setText(Q(base + "/_mos/"));
}

}  // namespace nv
