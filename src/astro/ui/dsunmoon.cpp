/*
 * A dialog that collects a place, a start date, a day count, a time zone and a diagram kind,
 * computes the sun and moon table with SunMoonTable and shows it in a display window that pages by
 * days, or writes it unattended as a picture file. FormShow loads the settings file on a real show
 * when no place was given, and WriteINI saves it. When a track file is set, Timer reruns RunTrack
 * each interval: it reads the last position from the track file and rewrites the picture, while
 * Sekunden moves a progress bar each second. The handlers share date, latitude, longitude, name,
 * timeZone, trackFile and gifFile.
 */
#include "astro/ui/dsunmoon.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <fstream>
#include <sstream>

#include "astro/dastro.h"
#include "astro/ui/latlondlg.h"
#include "foundation/dfiles.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dmath.h"
#include "foundation/dprint.h"
#include "foundation/dstring.h"
#include "foundation/gifservices.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "foundation/shellservices.h"
#include "foundation/ui/daylight_form.h"
#include "foundation/ui/dialogs.h"
#include "foundation/ui/displaywindow.h"
#include "foundation/ui/widgethelpers.h"
#include "platform/nativefile.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/filecache.h"
#include "platform/paths.h"
#include "platform/prompter.h"

namespace nv {

namespace {

// Picture size in pixels, given both to the display's init (height first) and to the diagram
// drawer.
constexpr int kPictureWidth = 550, kPictureHeight = 420;

using ui::LangText;

// Floors the current UTC moment to a whole day number, so date never carries a time of day.
TDateTime Today() { return std::floor(QDateTimeToDays(platform::CurrentClock().NowUtc())); }

QDate ToQDate(TDateTime t) {
    int y = 0, m = 0, d = 0;
    DecodeDate(t, y, m, d);
    return QDate(y, m, d);
}

TDateTime FromQDate(const QDate& d) { return EncodeDate(d.year(), d.month(), d.day()); }

// Run on its own, the window offers the language switch and reads the main program's language.
bool StandAlone() { return ProgramName == "SUNMOON"; }

// The "language=" of the main program's settings file (section [GENERAL]); 0 without one.
int MainProgramLanguage() {
    std::ifstream in(NativePath(HomeDir + "nubivane.ini"), std::ios::binary);
    std::string section, line, key, value;
    while (in) {
        if (!ReadIniEntry(in, line, key, value)) {
            // ReadIniEntry is false for a line that is not a key entry; such a line is taken as a
            // section name, and an empty one ends the scan.
            if (line.empty()) break;
            section = Trim(line);
            continue;
        }
        if (section == "[general]" && Trim(key) == "language") return LanguageIndexOf(Trim(value));
    }
    return 0;
}

// The picture file of a setting or the dialog: folder as the file layer
// takes it, name and extension letter for letter (the layer upper-cases the
// name); ".gif" when none is given.
DateiName PictureFileOf(const std::string& path) {
    DateiName rec{"", "", ".gif"};
    SplitAndResolveFileName(path, rec, 1);
    // A path without a file name is returned as is; every caller ignores a result with an empty
    // name.
    if (rec.name.empty()) return rec;
    // As every picture save takes a typed name: ".gif" or ".bmp" as given, else ".gif" after it.
    const std::string file = ChosenPictureFile(path, ".gif");
    rec.ext = ExtractExt(file);
    rec.name = BaseNameAsWritten(file);
    return rec;
}

// Native path of a file the program may create.
std::string NewPath(const std::string& programPath) {
    // Gives a native path both for a file that exists and for one still to be created.
    return FileExists(programPath) ? NativePath(programPath) : NewNativePath(programPath);
}

}  // namespace

// The name given to a position taken from the mouse; such a position cannot be saved.
std::string MousePositionName() { return GetLangText(7451); }

TSunMoonForm::TSunMoonForm(QWidget* parent) : QDialog(parent) {
    setObjectName("SunMoonForm");
    // Defaults: settings and picture both in the home directory, replaced by the settings file's
    // entries.
    iniFile = DateiName{HomeDir, "sunmoon", ".ini"};
    gifFile = DateiName{HomeDir, "sunmoon", ".gif"};
    date = Today();
    InitTimeZone(timeZone, "timezone");

    auto button = [this](const char* objName) { return ui::Named(new QPushButton(this), objName); };
    auto label = [this](const char* objName) { return ui::Named(new QLabel(this), objName); };
    LatLonPanel = button("LatLonPanel");
    PositionLabel = button("PositionLabel");
    PositionLabel->setFlat(true);
    HeuteBtn = button("HeuteBtn");
    TimeZonePanel = button("TimeZonePanel");
    SaveBtn = button("SaveBtn");
    StartBtn = button("StartBtn");
    StartBtn->setText("OK");
    StartBtn->setDefault(true);
    CloseBtn = button("CloseBtn");
    HelpBtn = button("HelpBtn");
    LanguageLabel = button("LanguageLabel");
    LanguageLabel->setFlat(true);
    LanguageLabel->hide();
    Label1 = label("Label1");
    Label2 = label("Label2");
    Label3 = label("Label3");
    Label5 = label("Label5");
    SpinEdit = new QSpinBox(this);
    SpinEdit->setObjectName("SpinEdit");
    // One to 366 days are tabled per run.
    SpinEdit->setRange(1, 366);
    SpinEdit->setValue(1);
    DateTimePicker = new QDateEdit(this);
    DateTimePicker->setObjectName("DateTimePicker");
    DateTimePicker->setCalendarPopup(true);
    DateTimePicker->setDisplayFormat("dd.MM.yyyy");
    AbzisseGroup = new QGroupBox(this);
    AbzisseGroup->setObjectName("AbzisseGroup");
    auto* groupLayout = new QVBoxLayout(AbzisseGroup);
    AbzisseTime = new QRadioButton(AbzisseGroup);
    AbzisseTime->setObjectName("AbzisseTime");
    AbzisseAzimuth = new QRadioButton(AbzisseGroup);
    AbzisseAzimuth->setObjectName("AbzisseAzimuth");
    AbzisseTime->setChecked(true);
    groupLayout->addWidget(AbzisseTime);
    groupLayout->addWidget(AbzisseAzimuth);
    minutegauge = new QProgressBar(this);
    minutegauge->setObjectName("minutegauge");
    minutegauge->setTextVisible(false);
    minutegauge->hide();
    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    // Timer's interval is the track interval, one minute by default; Sekunden ticks each second
    // for the gauge.
    Timer->setInterval(60000);
    Sekunden = new QTimer(this);
    Sekunden->setObjectName("Sekunden");
    Sekunden->setInterval(1000);

    auto* grid = new QGridLayout(this);
    grid->addWidget(PositionLabel, 0, 0, 1, 2);
    grid->addWidget(LanguageLabel, 0, 2);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(LatLonPanel, 1, 1, 1, 2);
    grid->addWidget(Label1, 2, 0);
    grid->addWidget(DateTimePicker, 2, 1);
    grid->addWidget(HeuteBtn, 2, 2);
    grid->addWidget(Label5, 3, 0);
    grid->addWidget(SpinEdit, 3, 1);
    grid->addWidget(Label2, 4, 0);
    grid->addWidget(TimeZonePanel, 4, 1, 1, 2);
    grid->addWidget(AbzisseGroup, 5, 0, 1, 3);
    grid->addWidget(minutegauge, 6, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {StartBtn, SaveBtn, HelpBtn, CloseBtn}) buttons->addWidget(b);
    grid->addLayout(buttons, 7, 0, 1, 3);

    // StartBtnClick runs the paging display to its end before accept returns Accepted, and
    // ShowSunMoonDialog then opens the dialog again.
    connect(StartBtn, &QPushButton::clicked, this, [this] {
        StartBtnClick();
        accept();
    });
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
    connect(HeuteBtn, &QPushButton::clicked, this, [this] { HeuteBtnClick(); });
    connect(LatLonPanel, &QPushButton::clicked, this, [this] { LatLonPanelClick(); });
    connect(TimeZonePanel, &QPushButton::clicked, this, [this] { TimeZonePanelClick(); });
    connect(PositionLabel, &QPushButton::clicked, this, [this] { PositionLabelClick(); });
    connect(LanguageLabel, &QPushButton::clicked, this, [this] { LanguageLabelClick(); });
    // Only the zone label depends on the chosen date, since daylight saving changes with it; code
    // that sets the date itself blocks this signal.
    connect(DateTimePicker, &QDateEdit::dateChanged, this, [this] { DateTimePickerChange(); });
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    connect(Sekunden, &QTimer::timeout, this, [this] { SekundenTimer(); });
}

int TSunMoonForm::ZoneHoursOfLongitude(double lon) {
    // Rounds the longitude's size to the nearest 15 degrees and restores the sign afterwards, so
    // both signs round alike: 7.4 gives (7.4 + 7.5) / 15 = 0.99, hence 0, and -8 gives 1.03, hence
    // -1.
    const int hours = TruncToInt((std::fabs(lon) + 7.5) / 15.0, 0);
    return lon < 0 ? -hours : (lon > 0 ? hours : 0);
}

void TSunMoonForm::SetZoneFromLongitude() { TZSetOffsetHours(timeZone, ZoneHoursOfLongitude(longitude)); }

int TSunMoonForm::DiagramKind() const { return AbzisseAzimuth->isChecked() ? 1 : 0; }

void TSunMoonForm::RefreshZonePanel() {
    const TDateTime d = FromQDate(DateTimePicker->date());
    // Noon of the chosen day, moved to UTC by the zone offset, decides which zone label applies on
    // that day.
    const TDateTime noonUtc = d + 0.5 - timeZone.offset;
    std::string label = TZZoneLabel(timeZone, noonUtc);
    // Falls back to the zone's name when it has no label for that moment.
    if (label.empty()) label = TZZoneName(timeZone, noonUtc);
    TimeZonePanel->setText(platform::FromCp1252(label));
}

void TSunMoonForm::RefreshPositionPanel() {
    LatLonPanel->setText(platform::FromCp1252(PositionToDegMinStr(latitude, longitude)));
}

void TSunMoonForm::showEvent(QShowEvent* e) {
    FormShow(true);
    QDialog::showEvent(e);
}

// Stopping both timers keeps a track run from firing after the window is closed.
void TSunMoonForm::closeEvent(QCloseEvent* e) {
    Timer->stop();
    Sekunden->stop();
    QDialog::closeEvent(e);
}

void TSunMoonForm::FormShow(bool realShow) {
    // The settings file is read only on a real show with no place given; LanguageLabelClick passes
    // false just to relabel.
    if (name.empty() && realShow) ReadINI();
    if (date <= 0.1) date = Today();  // no date given and none in the settings
    standAlone_ = StandAlone();
    if (standAlone_) {
        LanguageLabel->show();
        LoadLanguage(Language(), "NUBIVANE", Language().number);
        LanguageLabel->setText(Language().number == 1 ? "--> English" : "--> Deutsch");
    }
    SaveBtn->setEnabled(name != MousePositionName());
    // The date is set with signals blocked; the zone panel is refreshed below anyway.
    DateTimePicker->blockSignals(true);
    DateTimePicker->setDate(ToQDate(date));
    DateTimePicker->blockSignals(false);
    // The file gives the daylight-saving rule; a window opened for a place keeps the
    // offset of that place's longitude. Only the zone dialog writes the file: a window
    // closed without a change leaves the home as it was.
    const double offset = timeZone.offset;
    ReadTimeZoneIni(timeZone);
    if (keepZoneOffset) timeZone.offset = offset;
    RefreshZonePanel();
    RefreshPositionPanel();
    PositionLabel->setText(platform::FromCp1252(name.empty() ? GetLangText(1530) : name));
    HelpBtn->setVisible(DocFormActive());
    // Starts the track timer only if the track file exists and it is not running yet, so showing
    // the window again does not restart the countdown.
    if (FileExists(trackFile.Path()) && !Timer->isActive()) Timer->start();

    // Texts are set last so that a language switch through FormShow(false) relabels every control.
    setWindowTitle(LangText(1527));
    Label1->setText(LangText(1528));
    Label2->setText(LangText(1529));
    Label3->setText(LangText(1531));
    Label5->setText(LangText(1532));
    HeuteBtn->setText(LangText(1533));
    AbzisseGroup->setTitle(LangText(1534));
    AbzisseTime->setText(LangText(1535));
    AbzisseAzimuth->setText(LangText(1536));
    SaveBtn->setText(LangText(1537));
    HelpBtn->setText(LangText(1538));
    CloseBtn->setText(LangText(1539));
}

bool TSunMoonForm::WriteINI(std::string* why) {
    std::ostringstream f;
    f << "[general]\n";
    // The language is written only when running alone, matching what ReadINI reads back.
    if (StandAlone()) f << "language=" << LanguageName(Language().number) << "\n";
    f << "\n[position]\n";
    f << "name=" << name << "\n";
    // Positions are stored through DecimalToHourMin with two decimals, and Read_Settings turns
    // them back with HourMinToDecimal.
    f << "latitude=" << Real2Str(DecimalToHourMin(latitude), 3, 2) << "\n";
    f << "longitude=" << Real2Str(DecimalToHourMin(longitude), 3, 2) << "\n";
    f << "format=" << PositionFormat << "\n";
    // Paths in the program's form: relative under the home directory, else native.
    auto programPath = [](const DateiName& rec) {
        return rec.name.empty() ? std::string() : platform::ToProgramPath(NativePath(rec.Path()));
    };
    f << "track_file=" << programPath(trackFile) << "\n";
    // the picture's name as the user gave it, also beside a file of that name in another case
    f << "gif_file=" << (gifFile.name.empty() ? std::string() : platform::ToProgramPath(UserFileNativePath(gifFile.Path())))
      << "\n";
    f << "\n[date]\n";
    // The date is a whole day number; Read_Settings accepts 1 to 110000.
    f << "date=" << TruncToInt(date, 0) << "\n";
    f << "days=" << SpinEdit->value() << "\n";
    f << "diagram=" << DiagramKind() << "\n";
    f << "timer=" << Timer->interval() << "\n";
    f << "\n";
    WriteGrafPrintSection(f);
    // ReadINI stops at this end marker.
    f << "[EOI]\n";
    // The text is built in memory and written in one atomic, synced save.
    return platform::SaveFileAtomically(NewPath(iniFile.Path()), f.str(), why, platform::SaveSync::Yes);
}

void TSunMoonForm::SaveINI() {
    if (std::string why; !WriteINI(&why))
        platform::CurrentPrompter().Message(GetLangText(1709) + ": " + iniFile.Path() + " (" + why + ")",
                                            platform::MessageKind::Error);
}

void TSunMoonForm::ReadINI() {
    // On its own the window starts in the main program's language; its own file may choose another.
    if (StandAlone())
        if (const int n = MainProgramLanguage(); n > 0) Language().number = static_cast<std::uint8_t>(n);
    std::ifstream in(NativePath(iniFile.Path()), std::ios::binary);
    // Without a settings file every default stays.
    if (!in) return;
    std::string section, line, key, value;
    for (;;) {
        if (ReadIniEntry(in, line, key, value)) {
            // Entries are routed by their section: print settings to SetGrafPrintSetting, the rest
            // to Read_Settings, and entries of any other section are skipped.
            if (section == "[grafprint]") SetGrafPrintSetting(key, value);
            else if (section == "[general]" || section == "[position]" || section == "[date]")
                Read_Settings(key, value);
            continue;
        }
        // A line that is not an entry is a new section; trailing spaces and CR are cut because the
        // file is read in binary mode.
        if (line.empty() || line == "[eoi]") break;
        section = line;
        while (!section.empty() && (section.back() == ' ' || section.back() == '\r')) section.pop_back();
        if (section == "[eoi]") break;
    }
}

void TSunMoonForm::Read_Settings(const std::string& key, const std::string& rawValue) {
    std::string value = rawValue;
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
    std::string trimmed = value;
    while (!trimmed.empty() && trimmed.front() == ' ') trimmed.erase(trimmed.begin());
    double real = 0.0;
    int n = 0;
    // Each key keeps its default when its value is not usable.
    if (key == "language") {
        if (StandAlone()) Language().number = static_cast<std::uint8_t>(LanguageIndexOf(trimmed));
    } else if (key == "name") {
        name = value;
    } else if (key == "latitude" || key == "longitude") {
        if (!ParseDouble(trimmed, real) || !std::isfinite(real)) return;
        const double deg = HourMinToDecimal(real);
        // A value out of range keeps the current latitude or longitude.
        if (key == "latitude" && std::fabs(deg) <= 90.0) latitude = deg;
        if (key == "longitude" && std::fabs(deg) <= 180.0) longitude = deg;
    } else if (key == "format") {
        if (ParseInt(trimmed, n) && n >= 0 && n <= 2) PositionFormat = n;
    } else if (key == "date") {
        // A plausible day number: 1900 to 2200.
        if (!ParseInt(trimmed, n) || n < 1 || n > 110000) return;
        // The file's date is taken only when none was given; FormShow later sets the picker to
        // date.
        if (date <= 0.1) date = n;
        DateTimePicker->setDate(ToQDate(n));
    } else if (key == "days") {
        if (ParseInt(trimmed, n) && n >= 1 && n <= 366) SpinEdit->setValue(n);
    } else if (key == "timer") {
        // The track interval must be one minute to one hour, in milliseconds.
        if (ParseInt(trimmed, n) && n >= 60000 && n <= 3600000) Timer->setInterval(n);
    } else if (key == "diagram") {
        if (ParseInt(trimmed, n) && (n == 0 || n == 1)) (n == 1 ? AbzisseAzimuth : AbzisseTime)->setChecked(true);
    } else if (key == "track_file") {
        if (trimmed.empty()) return;
        DateiName rec;
        SplitAndResolveFileName(trimmed, rec, 1);
        // A path that resolves to no file name leaves trackFile as it was.
        if (rec.name.empty()) return;
        trackFile = rec;
    } else if (key == "gif_file") {
        if (const DateiName rec = PictureFileOf(trimmed); !rec.name.empty()) gifFile = rec;
    }
}

void TSunMoonForm::StartBtnClick() {
    date = FromQDate(DateTimePicker->date());
    TDisplayForm display;
    TDisplayWindow window(display);
    display.SetView(&window);
    bool pictureReported = false;
    // Each pass recomputes the table for date and shows it modally; a paging button moves the date
    // and loops, and any other way out ends the loop.
    for (;;) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TSunMoon rec;
        std::vector<std::string> lines;
        const int days = SpinEdit->value();
        SunMoonTable(rec, lines, days, longitude, latitude, date, timeZone);
        display.Reset();
        display.EnableButtonPanel(true);
        display.EnableScrollPanel(true);
        display.init(-1, -1, 0xFFFFFF, "", "", name + " " + GetLangText(1540), kPictureHeight, kPictureWidth, 0, 0);
        const bool picture =
            DrawSunMoonDiagram(rec, display, kPictureWidth, kPictureHeight, name, days == 1, DiagramKind());
        for (const std::string& l : lines) display.StoreText(l, 0);
        QApplication::restoreOverrideCursor();
        // The missing moon picture is reported once per start, not on every page.
        if (!picture && !pictureReported) {
            pictureReported = true;
            platform::CurrentPrompter().Message("bmp\\moon" + std::to_string(MoonPhaseIndex(rec)) + " ?",
                                                platform::MessageKind::Warning);
        }
        display.SetLastPagingButton(pbStop);
        DisplayGeometry g = display.Geometry();
        g.modal = true;
        window.Show(display, g);
        // 3 is the value left when no paging button was pressed, and it ends the loop.
        int index = 3;
        display.ReturnStartIndex(index, 1, 1);
        int step = 0;
        // Button 1 steps -10 days, 2 steps -1, 4 steps +1 and 9999 steps +10; e.g. index 4 moves
        // day N to N+1 and redraws.
        if (index == 1) step = -10;
        else if (index == 2) step = -1;
        else if (index == 4) step = 1;
        else if (index == 9999) step = 10;
        if (step == 0) break;
        date += step;
        DateTimePicker->blockSignals(true);
        DateTimePicker->setDate(ToQDate(date));
        DateTimePicker->blockSignals(false);
        RefreshZonePanel();
    }
    // window is destroyed before display, in reverse declaration order, so display drops its
    // pointer to it first.
    display.SetView(nullptr);
}

// Draws the same page without a window and saves it to gifFile; a missing moon picture sets why
// but the picture is still written.
bool TSunMoonForm::BatchImage(std::string& why) {
    TDisplayForm display;
    TSunMoon rec;
    std::vector<std::string> lines;
    const int days = SpinEdit->value();
    SunMoonTable(rec, lines, days, longitude, latitude, date, timeZone);
    display.init(-1, -1, 0xFFFFFF, "", "", name + " " + GetLangText(1541), kPictureHeight, kPictureWidth, 0, 0);
    if (!DrawSunMoonDiagram(rec, display, kPictureWidth, kPictureHeight, name, days == 1, DiagramKind()))
        why = "moon phase picture bmp\\moon" + std::to_string(MoonPhaseIndex(rec)) + " missing";
    for (const std::string& l : lines) display.StoreText(l, 0);

    // The GIF writer puts the new picture in place of the old one in one step, so
    // that a reader never finds the path empty or half written; the old picture
    // stays as ".bak". Encoded from memory: no other file is written beside it.
    // Both under the name the user gave, letter for letter.
    const std::string target = UserFileNativePath(gifFile.Path());
    // The old picture is kept as .bak only if the target is an existing native file.
    if (platform::IsNativeFile(target))
        CopyNativeKeepDate(target, UserFileNativePath(gifFile.dir + gifFile.name + ".bak"));
    // The name decides the format: a ".bmp" the user named is a bitmap.
    if (!IsGifFileName(target)) {
        std::string error;
        if (platform::SaveImageAtomically(display.Page(), target, "BMP", &error)) return true;
        why = "Cannot write " + target + " (" + error + ")";
        return false;
    }
    bool ok = false;
    try {
        // An exception becomes the reason, and a false result without one is taken as a cancelled
        // conversion.
        ok = ConvertPictureToGifFile(display.Page(), target);
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (!ok) {
        if (why.empty()) why = "GIF conversion cancelled";
        return false;
    }
    return true;
}

bool TSunMoonForm::ReadTrackFile(std::string& why) {
    // The scan reads a copy in the home directory, removed once read and before its last line is
    // parsed.
    const std::string copy = HomeDir + "track.dat";
    if (!FileExists(trackFile.Path())) {
        why = "track file " + trackFile.Path() + " not found";
        return false;
    }
    if (!CopyFileKeepDate(trackFile.Path(), copy)) {
        why = "cannot copy " + trackFile.Path() + " to " + copy;
        return false;
    }
    std::string last;
    {
        std::ifstream in(NativePath(copy), std::ios::binary);
        if (!in) {
            why = "cannot open " + copy;
            return false;
        }
        std::string line;
        while (std::getline(in, line)) {
            // Keeps the last line that has anything but blanks.
            if (line.find_first_not_of(" \t\r") != std::string::npos) last = line;
        }
    }
    platform::RemoveNativeFile(NativePath(copy));
    // Separators become spaces so SplitWords finds four words, e.g. "12.03.2020;10:15;48.1;11.5"
    // gives date, time, latitude and longitude.
    for (char& ch : last)
        if (ch == ';' || ch == '*' || ch == '\t' || ch == '\r') ch = ' ';
    std::vector<std::string> words;
    int count = 0;
    SplitWords(words, count, last);
    double lat = 0.0, lon = 0.0;
    const TDateTime t = count >= 4 ? StrToDateTimeDMY(words[0] + " " + words[1]) : 0.0;
    // The negated range checks also reject a NaN latitude or longitude.
    if (count < 4 || t <= 0.0 || !ParseDouble(words[2], lat) || !ParseDouble(words[3], lon) ||
        !(std::fabs(lat) <= 90.0) || !(std::fabs(lon) <= 180.0)) {
        why = "no date and position in the last line of " + trackFile.Path();
        return false;
    }
    // date and the position change only when the whole line parsed.
    date = t;
    latitude = lat;
    longitude = lon;
    return true;
}

void TSunMoonForm::Report(bool interactive, const std::string& text) {
    // An interactive run shows a message; a timer run only appends to the log so nothing waits for
    // the user.
    if (interactive) platform::CurrentPrompter().Message(text, platform::MessageKind::Warning);
    else AppendLogLine(LogFilePath(), "sunmoon: " + text, 1);  // the program's one log file
}

void TSunMoonForm::RunTrack(bool interactive) {
    // The timer is stopped during the run and restarted after it, so the next run comes a full
    // interval after this one ends.
    Timer->stop();
    std::string why;
    if (ReadTrackFile(why)) {
        DateTimePicker->blockSignals(true);
        DateTimePicker->setDate(ToQDate(date));
        DateTimePicker->blockSignals(false);
        RefreshZonePanel();
        RefreshPositionPanel();
        name = GetLangText(1542);
        PositionLabel->setText(platform::FromCp1252(name));
        minutegauge->setValue(minutegauge->minimum());
        const bool written = BatchImage(why);
        // why can be set although the picture was written, so it is reported whenever it is not
        // empty.
        if (!why.empty()) Report(interactive, why);
        (void)written;
    } else {
        Report(interactive, why);
    }
    Timer->start();
}

void TSunMoonForm::TimerTimer() { RunTrack(false); }

void TSunMoonForm::PositionLabelClick() {
    // The interval is edited in whole minutes, 0 to 60, where 0 switches tracking off.
    int minutes = Timer->interval() / 60000;
    if (!EditIntegerValue(GetLangText(1543), GetLangText(1544), minutes, 0, 60)) return;
    if (minutes == 0) {
        Timer->stop();
        Sekunden->stop();
        minutegauge->hide();
        return;
    }
    Timer->setInterval(minutes * 60000);
    // The track file is always offered with the .dat extension.
    trackFile.ext = ".dat";
    const std::string chosen = platform::CurrentPrompter().ChooseFile(
        GetLangText(7474), NativePath(trackFile.dir.empty() ? HomeDir : trackFile.dir), "Track (*.dat)",
        false, trackFile.name + trackFile.ext);
    if (!chosen.empty()) {
        SplitAndResolveFileName(chosen, trackFile, 1);
        // An existing track file is processed once at once, then on each timer interval.
        if (FileExists(trackFile.Path())) {
            Timer->start();
            RunTrack(true);
        } else {
            platform::CurrentPrompter().Message(chosen + " ?", platform::MessageKind::Warning);
        }
    }
    // The gauge runs in milliseconds over one interval, e.g. 60 ticks of 1000 for a 60000 ms
    // interval.
    minutegauge->setRange(0, Timer->interval());
    minutegauge->setValue(0);
    minutegauge->show();
    Sekunden->start();
    const std::string gif = platform::CurrentPrompter().ChooseFile(
        GetLangText(1545), NativePath(gifFile.dir), "GIF (*.gif)", true, gifFile.name + gifFile.ext);
    if (!gif.empty()) {
        if (const DateiName rec = PictureFileOf(gif); !rec.name.empty()) gifFile = rec;
    }
    // Saves the settings so the track and picture choices persist.
    SaveINI();
}

void TSunMoonForm::LatLonPanelClick() {
    double lat = latitude, lon = longitude;
    std::string n = name;
    // A cancelled position dialog changes nothing.
    if (!DlgLatLon(lat, lon, n)) return;
    latitude = lat;
    longitude = lon;
    name = n;
    RefreshPositionPanel();
    PositionLabel->setText(platform::FromCp1252(name));
    SaveBtn->setEnabled(name != MousePositionName());
    // A new place gets the zone offset of its longitude.
    SetZoneFromLongitude();
    RefreshZonePanel();
}

void TSunMoonForm::TimeZonePanelClick() {
    TZToForm(timeZone, this);
    RefreshZonePanel();
}

void TSunMoonForm::HeuteBtnClick() {
    date = Today();
    DateTimePicker->setDate(ToQDate(date));
    RefreshZonePanel();
}

void TSunMoonForm::DateTimePickerChange() { RefreshZonePanel(); }

void TSunMoonForm::SaveBtnClick() {
    SaveINI();
}

void TSunMoonForm::HelpBtnClick() { ShowHelpPage(helpAnchor_, "sunmoon.htm", false); }

void TSunMoonForm::LanguageLabelClick() {
    // Toggles language 1 and 2; anything else, e.g. 2 + 1 = 3, goes back to 1.
    int n = Language().number + 1;
    if (n <= 0 || n >= 3) n = 1;
    Language().number = static_cast<std::uint8_t>(n);
    FormShow(false);
}

void TSunMoonForm::SekundenTimer() {
    int v = minutegauge->value() + 1000;
    // At the end of the interval the gauge wraps back to its minimum.
    if (v >= minutegauge->maximum()) v = minutegauge->minimum();
    minutegauge->setValue(v);
}

void ShowSunMoonDialog(const std::string& name, double date, double latitude, double longitude) {
    TSunMoonForm form;
    form.date = date;
    form.name = name;
    form.latitude = latitude;
    form.longitude = longitude;
    InitTimeZone(form.timeZone, "timezone");
    form.SetZoneFromLongitude();
    // A given place keeps the offset of its longitude against the zone file read in FormShow, and
    // a given name skips the settings file.
    form.keepZoneOffset = !name.empty() || latitude != 0.0 || longitude != 0.0;
    form.SpinEdit->setValue(0);  // the box makes it 1
    // The dialog opens again after each OK and ends when it is closed.
    while (form.exec() == QDialog::Accepted) {
    }
}

}  // namespace nv
