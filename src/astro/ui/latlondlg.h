#pragma once
// The position dialog: a latitude and longitude in one of three notations, a name, and
// the list of stored positions of "positions.txt".
#include <QDialog>
#include <string>

#include "astro/dlatlon.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace nv {

class TLatLonDlg : public QDialog {
    Q_OBJECT
public:
    explicit TLatLonDlg(QWidget* parent = nullptr);

    // Shows the dialog modally; false when cancelled (latitude 99, longitude 999).
    bool EditLaLo(double& latitude, double& longitude, std::string& name);
    void LatLon2Edit();
    void Edit2LatLon();
    void FormatGroupClick(int notation);

    struct Coord {
        QSpinBox *deg, *min, *tenth;
        QLineEdit *dec, *hem;
    };
    Coord Lat, Lon;
    QLineEdit* NameEdit;
    QListWidget* PositionList;
    QPushButton *DeleteBtn, *OKBtn, *CancelBtn;
    QGroupBox* FormatGroup;
    QButtonGroup* Formats;
    double latitude = 0.0, longitude = 0.0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void done(int r) override;

private:
    void ReadCoord(Coord& c, bool isLatitude, double& value);
    void ShowCoord(Coord& c, bool isLatitude, double value);
    std::string PositionsPath() const;
    bool filling_ = false;
    int notation_ = 1;
};

// Edits a position and its name; the name "nil" hides the name field. True on OK.
bool DlgLatLon(double& latitude, double& longitude, std::string& name);

}  // namespace nv
