/*
 * Edits a latitude and longitude in three notations and keeps a list of named positions in a text
 * file. The constructor builds two identical coordinate rows and loads the stored lines.
 * LatLon2Edit fills the rows from latitude and longitude, and each field edit runs Edit2LatLon,
 * which reads both rows back into those two values. EditLaLo prepares the fields, runs the dialog
 * modally and hands the values back. done, reached on OK and Cancel alike, saves the list first.
 * List items hold text, while file lines and names are CP1252 bytes, converted at each crossing.
 */
#include "astro/ui/latlondlg.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/ui/widgethelpers.h"
#include "platform/nativefile.h"
#include "platform/cp1252.h"
#include "platform/paths.h"

namespace nv {

TLatLonDlg::TLatLonDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("LatLonDlg");
    setWindowTitle(ui::LangText(7403));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Builds one row of spin boxes and edit fields named after the prefix, e.g. "LatDegEdit". The
    // row label becomes "LatLabel" or "LonLabel", which EditLaLo finds by name to set its text.
    auto coord = [&](const char* prefix, int row, int maxDeg) {
        Coord c;
        auto name = [&](const char* what) { return QString(prefix) + what; };
        c.deg = new QSpinBox(this);
        c.deg->setObjectName(name("DegEdit"));
        // Each spin range reaches one step past its field (-1 and maxDeg+1, 60 minutes, 10
        // tenths); ReadCoord then writes back the fields as nv::Edit2LatLon left them.
        c.deg->setRange(-1, maxDeg + 1);
        c.min = new QSpinBox(this);
        c.min->setObjectName(name("MinEdit"));
        c.min->setRange(-1, 60);
        c.tenth = new QSpinBox(this);
        c.tenth->setObjectName(name("TenthEdit"));
        c.tenth->setRange(-1, 10);
        c.dec = new QLineEdit(this);
        c.dec->setObjectName(name("DecEdit"));
        c.hem = new QLineEdit(this);
        c.hem->setObjectName(name("HemEdit"));
        // The hemisphere letter is not typed; eventFilter toggles it on a click.
        c.hem->setReadOnly(true);
        c.hem->setMaximumWidth(30);
        auto* label = new QLabel(this);
        label->setObjectName(name("Label"));
        grid->addWidget(label, row, 0);
        grid->addWidget(c.deg, row, 1);
        grid->addWidget(c.min, row, 2);
        grid->addWidget(new QLabel(ui::LangText(8713), this), row, 3);
        grid->addWidget(c.tenth, row, 4);
        grid->addWidget(new QLabel(ui::LangText(8714), this), row, 5);
        grid->addWidget(c.dec, row, 6);
        grid->addWidget(c.hem, row, 7);
        for (QSpinBox* s : {c.deg, c.min, c.tenth}) {
            connect(s, &QSpinBox::valueChanged, this, [this] { Edit2LatLon(); });
            // The filter lets a double-click on the minutes or tenths reset them to zero.
            s->installEventFilter(this);
        }
        connect(c.dec, &QLineEdit::textEdited, this, [this] { Edit2LatLon(); });
        c.dec->installEventFilter(this);
        c.hem->installEventFilter(this);
        return c;
    };
    Lat = coord("Lat", 0, 90);
    Lon = coord("Lon", 1, 180);
    layout->addLayout(grid);
    FormatGroup = new QGroupBox(ui::LangText(532), this);
    FormatGroup->setObjectName("FormatGroup");
    auto* fl = new QHBoxLayout(FormatGroup);
    Formats = new QButtonGroup(this);
    int id = 0;
    // Button ids 0, 1 and 2 are the notation numbers FormatGroupClick expects.
    for (const char* t : {"DD.ddd", "DD.MM", "DD.MM.m"}) {
        auto* b = new QRadioButton(t, FormatGroup);
        Formats->addButton(b, id++);
        fl->addWidget(b);
    }
    connect(Formats, &QButtonGroup::idClicked, this, [this](int n) { FormatGroupClick(n); });
    layout->addWidget(FormatGroup);
    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName("NameEdit");
    layout->addWidget(NameEdit);
    PositionList = new QListWidget(this);
    PositionList->setObjectName("PositionList");
    layout->addWidget(PositionList);
    auto* buttons = new QHBoxLayout;
    DeleteBtn = new QPushButton("X", this);
    DeleteBtn->setObjectName("DeleteBtn");
    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName("CancelBtn");
    for (QPushButton* b : {DeleteBtn, OKBtn, CancelBtn}) buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // With no current row, takeItem returns null and the delete does nothing. A removal reaches
    // the file only when done saves the list.
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { delete PositionList->takeItem(PositionList->currentRow()); });
    connect(PositionList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        TStoredPosition p;
        // Lines that ParsePositionLine rejects are ignored; a parsed line replaces the position
        // and name in the fields.
        if (!ParsePositionLine(platform::ToCp1252(item->text()), p)) return;
        latitude = p.latitude;
        longitude = p.longitude;
        NameEdit->setText(platform::FromCp1252(p.name));
        LatLon2Edit();
    });
    for (const std::string& l : LoadPositionLines(PositionsPath())) PositionList->addItem(platform::FromCp1252(l));
}

std::string TLatLonDlg::PositionsPath() const { return platform::ResolvePath("positions.txt"); }

void TLatLonDlg::ShowCoord(Coord& c, bool isLatitude, double value) {
    TCoordEdit e;
    nv::LatLon2Edit(value, isLatitude, notation_, e);
    c.deg->setValue(e.degrees);
    c.min->setValue(e.minutes);
    c.tenth->setValue(e.tenths);
    c.dec->setText(QString::fromStdString(e.decimal));
    c.hem->setText(QString::fromStdString(e.hemisphere));
}

void TLatLonDlg::ReadCoord(Coord& c, bool isLatitude, double& value) {
    TCoordEdit e;
    e.degrees = c.deg->value();
    e.minutes = c.min->value();
    e.tenths = c.tenth->value();
    e.decimal = c.dec->text().trimmed().toStdString();
    e.hemisphere = c.hem->text().toStdString();
    value = nv::Edit2LatLon(e, isLatitude, notation_);
    c.deg->setValue(e.degrees);
    c.min->setValue(e.minutes);
    c.tenth->setValue(e.tenths);
    // In decimal notation the text is replaced only when nv::Edit2LatLon changed it, so a field
    // being typed into otherwise keeps its text and cursor.
    if (notation_ == 0 && c.dec->text().toStdString() != e.decimal) c.dec->setText(QString::fromStdString(e.decimal));
}

void TLatLonDlg::LatLon2Edit() {
    // filling_ stops the valueChanged signals of the setValue calls from running Edit2LatLon on a
    // half-filled row.
    filling_ = true;
    ShowCoord(Lat, true, latitude);
    ShowCoord(Lon, false, longitude);
    filling_ = false;
}

void TLatLonDlg::Edit2LatLon() {
    // Skipped while fields are being filled; this also stops ReadCoord's own setValue calls from
    // re-entering.
    if (filling_) return;
    filling_ = true;
    ReadCoord(Lat, true, latitude);
    ReadCoord(Lon, false, longitude);
    filling_ = false;
}

void TLatLonDlg::FormatGroupClick(int notation) {
    // Out-of-range numbers are clamped, e.g. 5 becomes 2. The choice is stored in PositionFormat,
    // from which EditLaLo starts the next time.
    notation_ = std::clamp(notation, 0, 2);
    PositionFormat = notation_;
    if (QAbstractButton* b = Formats->button(notation_)) b->setChecked(true);
    // Degrees stay visible in every notation: 0 shows the decimal field, 1 adds minutes, and 2
    // adds minutes and tenths.
    for (Coord* c : {&Lat, &Lon}) {
        c->min->setVisible(notation_ >= 1);
        c->tenth->setVisible(notation_ == 2);
        c->dec->setVisible(notation_ == 0);
    }
    LatLon2Edit();
}

bool TLatLonDlg::eventFilter(QObject* o, QEvent* e) {
    // A click on a hemisphere field flips it between N and S, or E and W; any other text becomes N
    // or E. The click is consumed, so the read-only field does nothing else.
    if (e->type() == QEvent::MouseButtonPress && (o == Lat.hem || o == Lon.hem)) {
        auto* hem = static_cast<QLineEdit*>(o);
        const QString t = hem->text().toUpper();
        hem->setText(o == Lat.hem ? (t == "N" ? "S" : "N") : (t == "E" ? "W" : "E"));
        Edit2LatLon();
        return true;
    }
    if (e->type() == QEvent::MouseButtonDblClick) {
        for (Coord* c : {&Lat, &Lon}) {
            if (o == c->min || o == c->tenth) {
                // setValue emits valueChanged, which recomputes. The text field below needs an
                // explicit Edit2LatLon because setText does not emit textEdited.
                static_cast<QSpinBox*>(o)->setValue(0);
                return true;
            }
            if (o == c->dec) {
                c->dec->setText("00");
                Edit2LatLon();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void TLatLonDlg::done(int r) {
    // A named position is kept in the list, once.
    const std::string name = platform::ToCp1252(NameEdit->text());
    // Only on OK, with a nonempty name and a visible name field; an exact duplicate line is not
    // added again.
    if (r == QDialog::Accepted && !name.empty() && !NameEdit->isHidden()) {
        const QString line = platform::FromCp1252(PositionLine(latitude, longitude, name));
        if (PositionList->findItems(line, Qt::MatchExactly).isEmpty()) PositionList->addItem(line);
    }
    std::vector<std::string> lines;
    for (int i = 0; i < PositionList->count(); ++i) lines.push_back(platform::ToCp1252(PositionList->item(i)->text()));
    // An empty list is written only over an existing file. Deleting every entry therefore empties
    // the file, but no empty file is created otherwise.
    if (!lines.empty() || platform::FileInfoOf(PositionsPath()).exists)
        SavePositionLines(PositionsPath(), lines);
    QDialog::done(r);
}

bool TLatLonDlg::EditLaLo(double& lat, double& lon, std::string& name) {
    latitude = lat;
    longitude = lon;
    // The name "nil" hides the name field and leaves name untouched on return.
    NameEdit->setVisible(name != "nil");
    NameEdit->setText(platform::FromCp1252(name == "nil" ? "" : name));
    static const int labels[2] = {1428, 1429};
    for (int i = 0; i < 2; ++i)
        if (auto* l = findChild<QLabel*>(i == 0 ? "LatLabel" : "LonLabel")) l->setText(ui::LangText(labels[i]));
    CancelBtn->setText(ui::LangText(1439));
    // Sets the field visibility and fills both rows from lat and lon before the dialog shows.
    FormatGroupClick(PositionFormat);
    if (exec() != QDialog::Accepted) {
        // Cancel hands back these out-of-range values as well as false.
        lat = 99;
        lon = 999;
        return false;
    }
    // Reads the fields once more, so the returned values match what is shown.
    Edit2LatLon();
    lat = latitude;
    lon = longitude;
    if (name != "nil") name = platform::ToCp1252(NameEdit->text());
    return true;
}

bool DlgLatLon(double& latitude, double& longitude, std::string& name) {
    // Each call builds a fresh dialog, which reloads the list from the file.
    TLatLonDlg dlg;
    return dlg.EditLaLo(latitude, longitude, name);
}

}  // namespace nv
