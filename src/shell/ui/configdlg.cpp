/*
 * Builds the settings dialog from five page widgets and keeps one instance per run. Execute calls
 * FormShow, which snapshots the program settings, shell settings and language before the pages
 * show their values, then runs the dialog modally. OK validates the input, has the pages write
 * into the settings and drops the snapshot. Cancel writes the snapshot back, so changes the pages
 * made at once are undone. FirstStartDialog and SelectMapPage open the dialog on a chosen page.
 */
#include "shell/ui/configdlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "archive/stations.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/shellsettings.h"
#include "foundation/shellservices.h"
#include "foundation/ui/widgethelpers.h"
#include "platform/prompter.h"
#include "platform/ui/screenfit.h"
#include "settings/metini.h"
#include "shell/ui/configpagedisplay.h"
#include "shell/ui/configpagemaps.h"
#include "shell/ui/configpagepaths.h"
#include "shell/ui/configpagestations.h"
#include "shell/ui/configpagetools.h"
#include "surface/dmaps.h"
#include "surface/mapdefs.h"
#include "surface/polygons.h"

namespace nv {

using ui::LangText;
using ui::Named;

namespace {

// A function-local static, created empty on first use. It owns the dialog from InstallConfigDialog
// until RemoveConfigDialog or program end.
std::unique_ptr<TConfigDlg>& Instance() {
    static std::unique_ptr<TConfigDlg> dlg;
    return dlg;
}

}  // namespace

// What the dialog changes before OK: restored by Cancel.
struct TConfigDlg::Snapshot {
    ProgramSettings program;
    ShellSettings shell;
    int language = 1;
};

TConfigDlg::TConfigDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("ConfigDlg");
    setModal(true);
    auto* top = new QVBoxLayout(this);
    PageControl = Named(new QTabWidget(this), "PageControl");
    // The pages are taller than what a 1024x768 screen leaves under a title bar.
    top->addWidget(new platform::ShrinkingScrollArea(PageControl, this, Qt::Vertical | Qt::Horizontal), 1);
    // The display page gets a callback that reruns this dialog's SetCaptions, which renews the
    // texts of all five pages and the buttons below them.
    PageControl->addTab(display_ = new ConfigDisplayPage([this] { SetCaptions(); }), "Darstellung");
    PageControl->addTab(stations_ = new ConfigStationsPage, "Stationen");
    PageControl->addTab(paths_ = new ConfigPathsPage, "Dateipfade");
    PageControl->addTab(polygon_ = new ConfigPolygonPage, "Polygon-Karten");
    PageControl->addTab(bitmap_ = new ConfigBitmapPage, "Bitmap-Karten");

    // ---- under the pages
    auto* bottom = new QHBoxLayout;
    SaveGroup = configpage::Group(this, "SaveGroup");
    AutoSaveBox = Named(new QCheckBox(SaveGroup), "AutoSaveBox");
    ExitSaveBox = Named(new QCheckBox(SaveGroup), "ExitSaveBox");
    auto* sg = new QHBoxLayout(SaveGroup);
    sg->addWidget(AutoSaveBox);
    sg->addWidget(ExitSaveBox);
    OKBtn = Named(new QPushButton("OK", this), "OKBtn");
    OKBtn->setDefault(true);  // Return in any field, a path field too, is OK
    CancelBtn = Named(new QPushButton(this), "CancelBtn");
    HelpBtn = Named(new QPushButton(this), "HelpBtn");
    bottom->addWidget(SaveGroup, 1);
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);
    bottom->addWidget(HelpBtn);
    top->addLayout(bottom);

    // A double-click on a bitmap list entry acts like OK, including its checks.
    connect(bitmap_->BMPListBox, &QListWidget::itemDoubleClicked, this, [this] {
        if (OKBtnClick()) accept();
    });
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        if (OKBtnClick()) accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });

    // These public pointers alias controls owned by the pages, so other code can reach them
    // through the dialog. They can only be set once the pages above exist.
    Darstellung = display_;
    Stationen = stations_;
    Dateipfade = paths_;
    PolygonePage = polygon_;
    BitMapPage = bitmap_;
    WindFiederSpin = display_->WindFiederSpin;
    CeilingCoverGroup = display_->CeilingCoverGroup;
    HscaleGroup = display_->HscaleGroup;
    LanguageGroup = display_->LanguageGroup;
    GaforGroup = display_->GaforGroup;
    WAVGroup = display_->WAVGroup;
    IconBox = display_->IconBox;
    ICNLabel = display_->ICNLabel;
    MaxHitMapEdit = stations_->MaxHitMapEdit;
    StationNameLengthEdit = stations_->StationNameLengthEdit;
    DCBPathSelectList = paths_->DCBPathSelectList;
    TLPPathSelectList = paths_->TLPPathSelectList;
    PfadEinstellungsPanel = paths_->PfadEinstellungsPanel;
    FCSBox = paths_->FCSBox;
    DCBBtn = paths_->DCBBtn;
    TLPBtn = paths_->TLPBtn;
    DCBFileEdit = paths_->DCBFileEdit;
    DCBServerEdit = paths_->DCBServerEdit;
    TLPFileEdit = paths_->TLPFileEdit;
    TLPServerEdit = paths_->TLPServerEdit;
    FCSServerEdit = paths_->FCSServerEdit;
    LockAgeSpin = paths_->LockAgeSpin;
    ZoomSaveBtn = polygon_->ZoomSaveBtn;
    BitmapSizeBox = polygon_->BitmapSizeBox;
    PalettePanels = polygon_->PalettePanels;
    XSpin = polygon_->XSpin;
    YSpin = polygon_->YSpin;
    vgasize = polygon_->vgasize;
    BMPListBox = bitmap_->BMPListBox;
    BMPPathPanel = bitmap_->BMPPathPanel;
    FormCreate();
}

TConfigDlg::~TConfigDlg() = default;

void TConfigDlg::FormCreate() { PageControl->setCurrentWidget(Darstellung); }

void TConfigDlg::SetCaptions() {
    display_->SetCaptions();
    stations_->SetCaptions();
    paths_->SetCaptions();
    polygon_->SetCaptions();
    bitmap_->SetCaptions();
    configpage::SetCaptionTexts({{SaveGroup, 817}, {AutoSaveBox, 818}, {ExitSaveBox, 819}, {OKBtn, 820},
                                 {CancelBtn, 821}, {HelpBtn, 822}});
    setWindowTitle(LangText(718));
    // Tab texts are set by index, so this order must match the addTab order in the constructor.
    const int pages[] = {719, 720, 721, 722, 723};
    for (int i = 0; i < 5; ++i) PageControl->setTabText(i, LangText(pages[i]));
}

void TConfigDlg::TakeSnapshot() {
    snapshot_ = std::make_unique<Snapshot>();
    snapshot_->program = Program();
    snapshot_->shell = Settings();
    snapshot_->language = Language().number;
}

// Without a snapshot (never shown, or already accepted or restored) nothing changes. Besides the
// assignments, the station name width, index and affix go through their setters again. The
// language table is reloaded only when its number differs from the one saved.
void TConfigDlg::RestoreSnapshot() {
    if (!snapshot_) return;
    Program() = snapshot_->program;
    Settings() = snapshot_->shell;
    SetStationNameWidth(Settings().Length_of_Names);
    SetStationNameIndex(Settings().Name_Index);
    SetStationNameAffix(Settings().name_affix);
    if (Language().number != snapshot_->language) LoadLanguage(Language(), ProgramName, snapshot_->language);
    snapshot_.reset();
}

void TConfigDlg::FormShow() {
    // The snapshot comes first, so it holds the values from before the pages show or change
    // anything.
    TakeSnapshot();
    SetCaptions();
    const ProgramSettings& p = Program();
    const ShellSettings& s = Settings();
    display_->Show(p, s);
    stations_->Show(p, s);
    paths_->Show(p, s);
    polygon_->Show(CurrentPolygons());
    bitmap_->Show();
    AutoSaveBox->setChecked(p.autosave);
    ExitSaveBox->setChecked(p.exitsave);
}

// Both refusals come before any setting is written, and a false return keeps the dialog open. The
// colours are applied whatever page is current. Which other pages are taken depends on the current
// page.
bool TConfigDlg::OKBtnClick() {
    ProgramSettings& p = Program();
    ShellSettings& s = Settings();
    QWidget* page = PageControl->currentWidget();
    // A path the settings file cannot hold is refused before anything is taken.
    if (const std::string why = paths_->Unstorable(); !why.empty()) {
        platform::CurrentPrompter().Message(why, platform::MessageKind::Warning);
        return false;
    }
    // On the bitmap page with no row selected, the user is told (text 840) and the dialog stays
    // open.
    if (page == BitMapPage && bitmap_->SelectedRow() < 0) {
        platform::CurrentPrompter().Message(GetLangText(840), platform::MessageKind::Information);
        return false;
    }
    polygon_->ApplyColours(CurrentPolygons());
    // 1. The map pages.
    if (page == PolygonePage)
        polygon_->Apply(CurrentPolygons(), bitmap_->SelectedRow());
    else if (page == BitMapPage)
        bitmap_->Apply();
    // 2. First run: the archive presets.
    if (page == Dateipfade && paths_->FirstRun()) {
        // On a first run from the paths page, the presets replace the plain copies. The display
        // and stations pages are not applied then, and the language number is not stored.
        paths_->ApplyPresets(p, s);
        polygon_->BLNBtnClick();
        // "Saved" (842-844) follows once the first start has written the settings.
        PfadEinstellungsPanel->show();
    } else {
        // 3. Plain copies of every page.
        paths_->Apply(p, s);
        display_->Apply(p, s);
        stations_->Apply(p, s);
        p.language = Language().number;
    }
    // 4.
    p.autosave = AutoSaveBox->isChecked();
    p.exitsave = ExitSaveBox->isChecked();
    // With the snapshot gone, a later Cancel or RestoreSnapshot cannot undo the values just
    // accepted.
    snapshot_.reset();
    return true;
}

void TConfigDlg::CancelBtnClick() {
    RestoreSnapshot();
    reject();
}

void TConfigDlg::HelpBtnClick() {
    // The anchor is static, so ShowHelpPage sees the same string object on every call.
    static std::string anchor;
    ShowHelpPage(anchor, "settings.htm", false);
}

bool TConfigDlg::ICNBtnClick() { return display_->ICNBtnClick(); }

void TConfigDlg::DataBtnClick(QPushButton* sender) { paths_->DataBtnClick(sender); }

void TConfigDlg::SwirlcastBtnClick() { paths_->SwirlcastBtnClick(); }

void TConfigDlg::GetXYSize(int item) { polygon_->GetXYSize(item); }

void TConfigDlg::UnSelectMapsBtnClick() { bitmap_->UnSelectMapsBtnClick(); }

// With a null page the tab stays on whichever page was current last time. FormCreate sets the
// Darstellung tab only at construction.
bool TConfigDlg::Execute(QWidget* page) {
    FormShow();
    if (page) PageControl->setCurrentWidget(page);
    platform::CentreWindow(this, sizeHint());
    return exec() == QDialog::Accepted;
}

TConfigDlg* ConfigDlg() { return Instance().get(); }

void InstallConfigDialog(QWidget* parent) { Instance() = std::make_unique<TConfigDlg>(parent); }

void RemoveConfigDialog() { Instance().reset(); }

bool FirstStartDialog() {
    TConfigDlg* d = ConfigDlg();
    // There is no first-start dialog without an installed instance or when IsInteractive is false.
    if (!d || !IsInteractive()) return false;
    // The map starts from its defaults before the paths page, whose OK asks for the
    // folder of the background maps: the folder chosen there is the one used.
    InitMapConfig(CurrentPolygons(), CurrentMap(), true);
    MapList().file.dir = "map\\";
    // The panel is hidden only for the first-start run of the paths page and is shown again
    // afterwards, whatever the result.
    d->PfadEinstellungsPanel->hide();
    const bool ok = d->Execute(d->Dateipfade);
    d->PfadEinstellungsPanel->show();
    // Cancelled on the paths page: the program ends without a settings file.
    if (!ok) return false;
    // The result of the map page is ignored: once the paths page is accepted, this returns true.
    d->Execute(d->PolygonePage);
    return true;
}

bool SelectMapPage(bool chooseDirectory) {
    const bool bitmap = MapSelected(MapList());
    // For a polygon map with chooseDirectory, the folder prompt replaces the dialog completely.
    if (chooseDirectory && !bitmap)
        return SelectBlnDir(CurrentPolygons(), CurrentMap(), platform::CurrentPrompter());
    TConfigDlg* d = ConfigDlg();
    if (!d) return false;
    const bool ok = d->Execute(bitmap ? d->BitMapPage : d->PolygonePage);
    // The box's state is written even after Cancel, after RestoreSnapshot has already run.
    Program().autosave = d->AutoSaveBox->isChecked();
    return ok;
}

}  // namespace nv
