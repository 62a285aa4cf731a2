/*
 * Builds the station settings page and moves its values between the widgets and the settings
 * objects. Show fills the widgets with signals blocked, and Apply reads them all back on OK and
 * passes the name settings to the station naming functions. The hit list and station name controls
 * also write into the global Settings() on each change, so they act before OK. The file buttons
 * put their chosen paths into labels, and Apply stores whatever text those labels show. The
 * climate import briefly swaps the stored climate path so that it reads the file the page shows.
 */
#include "shell/ui/configpagestations.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

#include "archive/stations.h"
#include "foundation/dfiles.h"
#include "foundation/shellsettings.h"
#include "foundation/ui/widgethelpers.h"
#include "platform/prompter.h"
#include "settings/metini.h"
#include "shell/ui/configpagetools.h"
#include "shell/ui/printoption.h"
#include "surface/climate.h"

namespace nv {

using namespace configpage;
using ui::Named;
using ui::Q;
using ui::S;

ConfigStationsPage::ConfigStationsPage() {
    setObjectName("Stationen");
    // The page grid has the hit list and name groups side by side in row 0, and each later group
    // spans both columns in its own row.
    auto* g = new QGridLayout(this);
    HitListGroup = Group(this, "HitListGroup");
    MaxHitMapEdit = Spin(HitListGroup, "MaxHitMapEdit", 1, 100000);
    MaxHitTabEdit = Spin(HitListGroup, "MaxHitTabEdit", 1, 100000);
    auto* hl = new QGridLayout(HitListGroup);
    hl->addWidget(Named(new QLabel(HitListGroup), "MaxHitMapLabel"), 0, 0);
    hl->addWidget(MaxHitMapEdit, 0, 1);
    hl->addWidget(Named(new QLabel(HitListGroup), "MaxHitTabLabel"), 1, 0);
    hl->addWidget(MaxHitTabEdit, 1, 1);
    GroupBox5 = Group(this, "GroupBox5");
    StationNameLengthEdit = Spin(GroupBox5, "StationNameLengthEdit", 1, 60);
    StationNameIndexEdit = Spin(GroupBox5, "StationNameIndexEdit", 1, 9);
    StationAffixBox = Named(new QCheckBox(GroupBox5), "StationAffixBox");
    auto* nl = new QGridLayout(GroupBox5);
    nl->addWidget(Named(new QLabel(GroupBox5), "StationNameLengthLabel"), 0, 0);
    nl->addWidget(StationNameLengthEdit, 0, 1);
    nl->addWidget(Named(new QLabel(GroupBox5), "StationNameIndexLabel"), 1, 0);
    nl->addWidget(StationNameIndexEdit, 1, 1);
    nl->addWidget(StationAffixBox, 2, 0, 1, 2);
    TimeSeriesGroup = Group(this, "TimeSeriesGroup");
    TimeSeriesPastSpin = Spin(TimeSeriesGroup, "TimeSeriesPastSpin", 0, 365);
    TimeSeriesFutureSpin = Spin(TimeSeriesGroup, "TimeSeriesFutureSpin", 0, 365);
    // The order of these three items sets the index that Show and Apply exchange with
    // timeseries_dir, from 0 to 2.
    TimeSeriesDirGroup =
        new RadioGroup(TimeSeriesGroup, "TimeSeriesDirGroup", "", {"backwards", "centred", "forwards"});
    auto* tl = new QGridLayout(TimeSeriesGroup);
    tl->addWidget(Named(new QLabel(TimeSeriesGroup), "TimeSeriesPastLabel"), 0, 0);
    tl->addWidget(TimeSeriesPastSpin, 0, 1);
    tl->addWidget(Named(new QLabel(TimeSeriesGroup), "TimeSeriesFutureLabel"), 1, 0);
    tl->addWidget(TimeSeriesFutureSpin, 1, 1);
    tl->addWidget(TimeSeriesDirGroup, 2, 0, 1, 2);
    // Creates a titled group box that holds one button and one label, with the label taking the
    // extra width; the box, button and label are returned through the reference parameters.
    auto fileGroup = [this](const char* group, const char* btn, const char* label, QGroupBox*& box,
                            QPushButton*& b, QLabel*& l) {
        box = Group(this, group);
        b = Named(new QPushButton(box), btn);
        l = Named(new QLabel(box), label);
        auto* lay = new QHBoxLayout(box);
        lay->addWidget(b);
        lay->addWidget(l, 1);
    };
    fileGroup("WMOPathGroup", "WMOBtn", "WMOLabel", WMOPathGroup, WMOBtn, WMOLabel);
    fileGroup("PriorityBox", "PriorityBtn", "PriorityLabel", PriorityBox, PriorityBtn, PriorityLabel);
    // The clear button and the import button below are added to the layouts that fileGroup built,
    // after its button and label.
    delBtn = Named(new QPushButton(PriorityBox), "delBtn");
    PriorityBox->layout()->addWidget(delBtn);
    fileGroup("CliGroup", "CliBtn", "CliLabel", CliGroup, CliBtn, CliLabel);
    CliImportBtn = Named(new QPushButton(CliGroup), "CliImportBtn");
    CliGroup->layout()->addWidget(CliImportBtn);
    g->addWidget(HitListGroup, 0, 0);
    g->addWidget(GroupBox5, 0, 1);
    g->addWidget(TimeSeriesGroup, 1, 0, 1, 2);
    g->addWidget(WMOPathGroup, 2, 0, 1, 2);
    g->addWidget(PriorityBox, 3, 0, 1, 2);
    g->addWidget(CliGroup, 4, 0, 1, 2);

    // Both hit list spins call the same handler, which writes both values, so a change to either
    // one stores the pair.
    connect(MaxHitMapEdit, &QSpinBox::valueChanged, this, [this] { MaxHitMapEditChange(); });
    connect(MaxHitTabEdit, &QSpinBox::valueChanged, this, [this] { MaxHitMapEditChange(); });
    connect(StationNameIndexEdit, &QSpinBox::valueChanged, this, [this] { StationNameIndexEditChange(); });
    connect(StationNameLengthEdit, &QSpinBox::valueChanged, this, [this] { StationNameLengthEditChange(); });
    connect(StationAffixBox, &QCheckBox::clicked, this, [this] { StationAffixBoxClick(); });
    connect(WMOBtn, &QPushButton::clicked, this, [this] { WMOBtnClick(); });
    connect(PriorityBtn, &QPushButton::clicked, this, [this] { PriorityBtnClick(); });
    connect(delBtn, &QPushButton::clicked, this, [this] { delBtnClick(); });
    connect(CliBtn, &QPushButton::clicked, this, [this] { CliBtnClick(); });
    connect(CliImportBtn, &QPushButton::clicked, this, [this] { CliImportBtnClick(); });
}

void ConfigStationsPage::SetCaptions() {
    // Labels are not kept as members, so they are found again by the object names given in the
    // constructor.
    auto child = [this](const char* name) { return findChild<QObject*>(name); };
    SetCaptionTexts({
        {HitListGroup, 763}, {child("MaxHitMapLabel"), 764}, {child("MaxHitTabLabel"), 765}, {GroupBox5, 766},
        {child("StationNameLengthLabel"), 767}, {child("StationNameIndexLabel"), 768}, {StationAffixBox, 769},
        {TimeSeriesGroup, 770}, {child("TimeSeriesPastLabel"), 774}, {child("TimeSeriesFutureLabel"), 775},
        {WMOPathGroup, 776}, {WMOBtn, 777}, {PriorityBox, 778}, {PriorityBtn, 779}, {delBtn, 780},
        {CliGroup, 781}, {CliBtn, 782}, {CliImportBtn, 6004},
    });
    // The three radio items take their texts in item order.
    SetItemTexts(TimeSeriesDirGroup, {771, 772, 773});
}

void ConfigStationsPage::Show(const ProgramSettings& p, const ShellSettings& s) {
    // Spin boxes clamp values outside their range; they are written back only on OK.
    const QSignalBlocker b1(MaxHitMapEdit), b2(MaxHitTabEdit), b3(StationNameIndexEdit), b4(StationNameLengthEdit);
    MaxHitMapEdit->setValue(s.hitlist_map);
    MaxHitTabEdit->setValue(s.hitlist_table);
    StationNameLengthEdit->setValue(s.Length_of_Names);
    StationNameIndexEdit->setValue(s.Name_Index);
    StationAffixBox->setChecked(s.name_affix);
    // Adding 0.5 before truncation rounds non-negative values to the nearest day; for example, 2.6
    // becomes 3 and 2.4 becomes 2.
    TimeSeriesPastSpin->setValue(static_cast<int>(s.timeseries_past + 0.5));
    TimeSeriesFutureSpin->setValue(static_cast<int>(s.timeseries_future + 0.5));
    // The index is clamped to the three radio items, so a stored 5 shows as 2 and a stored -1
    // shows as 0.
    TimeSeriesDirGroup->SetItemIndex(std::clamp(p.timeseries_dir, 0, 2));
    WMOLabel->setText(Q(s.WMO_file));
    PriorityLabel->setText(Q(s.priority_list));
    CliLabel->setText(Q(s.CLB_file));
}

// The name values go into s first, and the Set calls then pass those stored values on. The file
// paths come from the label texts, so a label emptied by delBtn stores an empty path.
void ConfigStationsPage::Apply(ProgramSettings& p, ShellSettings& s) {
    s.timeseries_past = TimeSeriesPastSpin->value();
    s.timeseries_future = TimeSeriesFutureSpin->value();
    p.timeseries_dir = TimeSeriesDirGroup->ItemIndex();
    s.hitlist_map = MaxHitMapEdit->value();
    s.hitlist_table = MaxHitTabEdit->value();
    s.Length_of_Names = StationNameLengthEdit->value();
    s.Name_Index = StationNameIndexEdit->value();
    s.name_affix = StationAffixBox->isChecked();
    SetStationNameWidth(s.Length_of_Names);
    SetStationNameIndex(s.Name_Index);
    SetStationNameAffix(s.name_affix);
    s.WMO_file = S(WMOLabel->text());
    s.priority_list = S(PriorityLabel->text());
    s.CLB_file = S(CliLabel->text());
}

void ConfigStationsPage::MaxHitMapEditChange() {
    // Reads both spins, whichever one changed.
    Settings().hitlist_map = MaxHitMapEdit->value();
    Settings().hitlist_table = MaxHitTabEdit->value();
}

void ConfigStationsPage::StationNameIndexEditChange() {
    Settings().Name_Index = StationNameIndexEdit->value();
    SetStationNameIndex(Settings().Name_Index);
}

void ConfigStationsPage::StationNameLengthEditChange() {
    Settings().Length_of_Names = StationNameLengthEdit->value();
    SetStationNameWidth(Settings().Length_of_Names);
}

void ConfigStationsPage::StationAffixBoxClick() {
    Settings().name_affix = StationAffixBox->isChecked();
    SetStationNameAffix(Settings().name_affix);
}

// Offers .wmo and .sel files, and gives the dialog ".wmo" as the extension when the current path
// has none.
void ConfigStationsPage::WMOBtnClick() { ChooseInto(WMOLabel, "WMO|*.wmo;*.sel", ".wmo"); }

void ConfigStationsPage::PriorityBtnClick() { ChooseInto(PriorityLabel, "SEL|*.sel", ".sel"); }

// Only the shown text is cleared; the setting becomes empty when Apply runs.
void ConfigStationsPage::delBtnClick() { PriorityLabel->clear(); }

void ConfigStationsPage::CliBtnClick() { ChooseInto(CliLabel, "CLB|*.clb", ".clb"); }

// Imports the ".dat" files beside the climate file the page shows.
void ConfigStationsPage::CliImportBtnClick() {
    // Keeps the stored path so it can be put back once the import has finished.
    const std::string saved = Settings().CLB_file;
    // A path chosen on the page but not yet applied is used for this import; an empty label leaves
    // the stored path in place.
    if (!CliLabel->text().isEmpty()) Settings().CLB_file = S(CliLabel->text());
    const TClimateImport r = ImportClimateData(ClimateData());
    // The directory is taken before the restore, so the warning names the folder that was
    // searched.
    const std::string dir = ExtractDirPart(Settings().CLB_file);
    // Puts the stored path back, so the import does not change the setting itself.
    Settings().CLB_file = saved;
    platform::Prompter& p = platform::CurrentPrompter();
    // When no file was read but r.kept is nonzero, no message is shown at all.
    if (r.files > 0)
        p.Message(std::to_string(r.stations) + " " + GetLangText(6002) +
                  (r.skipped > 0 ? ", " + std::to_string(r.skipped) + " " + GetLangText(6003) : std::string()));
    else if (r.kept == 0)  // no ".dat" file there
        p.Message(GetLangText(6001) + " : " + dir + "*.dat", platform::MessageKind::Warning);
}

}  // namespace nv
