#pragma once
// The sun-and-moon window: place, date, days, zone and diagram kind; pages through the
// table and course diagram, and in track mode writes the diagram as a GIF on a timer.
#include <QDialog>
#include <functional>
#include <string>

#include "foundation/dfiles.h"
#include "foundation/dtimezone.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;

namespace nv {

// The name of a position taken from the map, in the program's language; such a
// place is not saved.
std::string MousePositionName();

class TSunMoonForm : public QDialog {
    Q_OBJECT
public:
    explicit TSunMoonForm(QWidget* parent = nullptr);  // FormCreate

    void FormShow(bool realShow = true);
    // false (why saying why) when the file cannot be written
    bool WriteINI(std::string* why = nullptr);
    // WriteINI, the window telling which file was not written and why
    void SaveINI();
    void ReadINI();
    void Read_Settings(const std::string& key, const std::string& value);
    void StartBtnClick();
    // Draws the diagram of the current place into the GIF file; false (with the reason
    // in `why`) when no picture was written.
    bool BatchImage(std::string& why);
    void TimerTimer();
    void PositionLabelClick();
    void LatLonPanelClick();
    void TimeZonePanelClick();
    void HeuteBtnClick();
    void DateTimePickerChange();
    void SaveBtnClick();
    void HelpBtnClick();
    void LanguageLabelClick();
    void SekundenTimer();

    // Zone offset in whole hours of a longitude (15 degrees per hour, centred).
    static int ZoneHoursOfLongitude(double longitude);
    void SetZoneFromLongitude();
    // Reads the last line of the track file; false (nothing changed) when it is unusable.
    bool ReadTrackFile(std::string& why);
    void RefreshZonePanel();
    void RefreshPositionPanel();
    int DiagramKind() const;

    DateiName iniFile, trackFile, gifFile;
    std::string name;
    double date = 0.0;
    double latitude = 0.0, longitude = 0.0;
    TTimeZone timeZone;
    bool keepZoneOffset = false;  // opened for a place: its longitude sets the offset

    QPushButton* LatLonPanel;
    QSpinBox* SpinEdit;
    QPushButton* PositionLabel;
    QPushButton* HeuteBtn;
    QGroupBox* AbzisseGroup;
    QRadioButton *AbzisseTime, *AbzisseAzimuth;
    QDateEdit* DateTimePicker;
    QPushButton* TimeZonePanel;
    QPushButton *SaveBtn, *StartBtn, *CloseBtn, *HelpBtn;
    QPushButton* LanguageLabel;
    QProgressBar* minutegauge;
    QTimer* Timer;
    QTimer* Sekunden;
    QLabel *Label1, *Label2, *Label3, *Label5;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void RunTrack(bool interactive);
    void Report(bool interactive, const std::string& text);
    bool standAlone_ = false;
    std::string helpAnchor_;
};

// Opens the window for a place (all zero: without a position) and keeps it open while
// the user starts computations.
void ShowSunMoonDialog(const std::string& name, double date, double latitude, double longitude);

}  // namespace nv
