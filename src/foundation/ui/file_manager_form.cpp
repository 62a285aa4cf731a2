#include "foundation/ui/file_manager_form.h"
#include "platform/canvas.h"
#include "platform/ui/screenfit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStorageInfo>

#include <algorithm>

#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/filedialogs.h"
#include "foundation/gifservices.h"
#include "foundation/ui/convertform.h"
#include "platform/cp1252.h"
#include "platform/paths.h"
#include "platform/prompter.h"

namespace nv {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

bool AllDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string WithSlash(std::string d) {
    if (d.empty() || d.back() != '/') d += '/';
    return d;
}

}  // namespace

TFileManagerForm::TFileManagerForm(const std::string& filter, const DateiName& rec, bool saveMode, QWidget* parent)
    : QDialog(parent), rec_(rec), saveMode_(saveMode) {
    setObjectName("FileManagerForm");
    setWindowTitle(platform::FromCp1252(GetLangText(saveMode ? 611 : 612)));
    FileManagerDefaultName = rec.name;

    directoryListBox_ = new QListWidget(this);
    directoryListBox_->setObjectName("DirectoryListBox");
    driveComboBox_ = new QComboBox(this);
    driveComboBox_->setObjectName("DriveComboBox");
    mkDirBtn_ = new QPushButton("+", this);
    mkDirBtn_->setObjectName("MkDirBtn");
    fileListBox_ = new QListWidget(this);
    fileListBox_->setObjectName("FileListBox");
    fileListBox_->hide();
    listBox_ = new QListWidget(this);
    listBox_->setObjectName("ListBox");
    listBox_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fileEdit_ = new QLineEdit(this);
    fileEdit_->setObjectName("FileEdit");
    // Open mode takes a typed name too, or a path under the folder shown: another
    // folder of the archive is reached without walking the list.
    fileEdit_->setEnabled(true);
    okBtn_ = new QPushButton("OK", this);
    okBtn_->setObjectName("OKBtn");
    okBtn_->setDefault(true);
    filterComboBox_ = new QComboBox(this);
    filterComboBox_->setObjectName("FilterComboBox");

    // The name field holds a dated name whole ("1993031212", a path typed under the folder),
    // however long the folder shown beside it is.
    fileEdit_->setMinimumWidth(fileEdit_->fontMetrics().horizontalAdvance(QString(24, QChar('0'))));
    driveComboBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    driveComboBox_->setMinimumContentsLength(16);
    auto* grid = new QGridLayout(this);
    grid->setColumnStretch(0, 1);
    grid->addWidget(fileEdit_, 0, 0);
    grid->addWidget(okBtn_, 0, 1);
    grid->addWidget(listBox_, 1, 0, 3, 1);
    grid->addWidget(driveComboBox_, 1, 1);
    grid->addWidget(directoryListBox_, 2, 1);
    grid->addWidget(mkDirBtn_, 3, 1);
    grid->addWidget(filterComboBox_, 4, 0, 1, 2);

    // Filter pairs "text|mask|text|mask".
    const std::string pf = PickerFilter(filter, rec.ext);
    std::vector<std::string> parts;
    size_t pos = 0;
    for (;;) {
        const size_t bar = pf.find('|', pos);
        parts.push_back(pf.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos));
        if (bar == std::string::npos) break;
        pos = bar + 1;
    }
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        filterComboBox_->addItem(platform::FromCp1252(parts[i]));
        masks_.push_back(parts[i + 1]);
    }
    if (masks_.empty()) {
        filterComboBox_->addItem(platform::FromCp1252(pf));
        masks_.push_back("*" + rec.ext);
    }

    // Linux has no drives: the home directory and the mounted file systems.
    driveComboBox_->addItem(Q(platform::HomeDirectory()));
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
        if (s.isValid() && s.isReady() && driveComboBox_->findText(s.rootPath()) < 0)
            driveComboBox_->addItem(s.rootPath());

    const std::string name = rec.name == "*" ? std::string() : rec.name;
    fileEdit_->setText(platform::FromCp1252(FileNameToText(name)));

    connect(okBtn_, &QPushButton::clicked, this, &TFileManagerForm::OKBtnClick);
    connect(mkDirBtn_, &QPushButton::clicked, this, &TFileManagerForm::MkDirBtnClick);
    connect(listBox_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = listBox_->row(item);
        if (row >= 0 && row < fileListBox_->count()) fileEdit_->setText(fileListBox_->item(row)->text());
    });
    connect(listBox_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const int row = listBox_->row(item);
        if (row >= 0 && row < fileListBox_->count()) fileEdit_->setText(fileListBox_->item(row)->text());
        OKBtnClick();
    });
    connect(directoryListBox_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        ChangeDir(QDir::cleanPath(QDir(Q(dir_)).filePath(item->text())).toStdString());
    });
    connect(driveComboBox_, &QComboBox::activated, this,
            [this](int i) { ChangeDir(driveComboBox_->itemText(i).toStdString()); });
    connect(filterComboBox_, &QComboBox::currentIndexChanged, this, [this] { Refill(); });
    listBox_->installEventFilter(this);
    directoryListBox_->installEventFilter(this);

    // A folder not there yet (a new archive's date folders) starts at the nearest one
    // that is, else at the home directory.
    std::string start;
    CheckDirectory(rec.dir, start, 2);
    const std::string native = NativePath(start);
    ChangeDir(QFileInfo(Q(native)).isDir() ? native : platform::HomeDirectory());
}

std::string TFileManagerForm::Mask() const {
    const int i = filterComboBox_->currentIndex();
    return i >= 0 && i < static_cast<int>(masks_.size()) ? masks_[static_cast<size_t>(i)] : "*" + rec_.ext;
}

void TFileManagerForm::ChangeDir(const std::string& nativeDir) {
    if (!QFileInfo(Q(nativeDir)).isDir()) return;
    dir_ = WithSlash(QDir::cleanPath(Q(nativeDir)).toStdString());
    // The folder shown heads the drive box, so the user sees where the list is.
    if (driveComboBox_->property("folderRow").toBool()) driveComboBox_->removeItem(0);
    driveComboBox_->insertItem(0, Q(dir_));
    driveComboBox_->setProperty("folderRow", true);
    driveComboBox_->setCurrentIndex(0);
    directoryListBox_->clear();
    if (dir_ != "/") directoryListBox_->addItem("..");
    for (const QString& d : QDir(Q(dir_)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        directoryListBox_->addItem(d);
    Refill();
}

QString TFileManagerForm::DisplayName(const std::string& name, bool* dated) {
    if (dated) *dated = false;
    if (name.size() >= 6 && AllDigits(name)) {
        const TDateTime t = YYYYMMDDhhnnToDateTime(name);
        if (t >= EncodeDate(1980, 1, 1)) {
            if (dated) *dated = true;
            std::string text = DayName(1, 3, t) + " " + DateTimeToDDMMYYhhnnss(t) + " UTC";
            if (name.size() == 6 || (name.size() == 8 && (name.rfind("19", 0) == 0 || name.rfind("20", 0) == 0)))
                text = text.substr(0, 12);
            return platform::FromCp1252(text);
        }
    }
    return platform::FromCp1252(FileNameToText(name));
}

void TFileManagerForm::Refill() {
    fileListBox_->clear();
    listBox_->clear();
    QStringList masks;
    for (const std::string& m : FilterMasks(Mask())) masks << Q(m);
    QStringList files = QDir(Q(dir_)).entryList(masks, QDir::Files, QDir::Name | QDir::IgnoreCase);
    std::reverse(files.begin(), files.end());  // newest dated names first
    QFont dateFont("Courier New", 12);
    int widest = 1;
    for (const QString& f : files) {
        const std::string file = f.toStdString();
        const std::string ext = ExtractExt(file);
        const std::string base = file.substr(0, file.size() - ext.size());
        bool dated = false;
        const QString shown = DisplayName(base, &dated);
        fileListBox_->addItem(platform::FromCp1252(base));
        auto* item = new QListWidgetItem(shown, listBox_);
        if (dated) item->setFont(dateFont);
        widest = std::max(widest, static_cast<int>(shown.size()));
        const std::string current = rec_.name == "*" ? std::string() : rec_.name;
        if (!current.empty() && QString::compare(Q(base), Q(current), Qt::CaseInsensitive) == 0)
            listBox_->setCurrentItem(item);
    }
    // Size from the entries, within the screen.
    const QSize screen = platform::LargestClientSize(this);
    const int fontSize = 12;
    const int h = std::clamp(static_cast<int>((files.size() * 2 * fontSize + 150) / 2), 300, std::max(300, screen.height() * 9 / 10));
    const int w = std::clamp(widest * fontSize + 250, 400, std::max(400, screen.width() / 2));
    platform::FitWindow(this, QSize(w, h));
}

void TFileManagerForm::OKBtnClick() {
    std::string name = platform::ToCp1252(fileEdit_->text());
    // A typed folder part ("tlp/1993/05/04/1993050400") is opened first, under the folder shown.
    const std::size_t sep = name.find_last_of("/\\");
    if (!saveMode_ && sep != std::string::npos) {
        std::string folder = name.substr(0, sep);
        std::replace(folder.begin(), folder.end(), '\\', '/');
        const QString target = QDir(Q(dir_)).absoluteFilePath(Q(folder));
        if (!QFileInfo(target).isDir()) {
            platform::CurrentPrompter().Message(GetLangText(825) + platform::ToCp1252(target),
                                                platform::MessageKind::Warning);
            return;
        }
        ChangeDir(target.toStdString());
        name = name.substr(sep + 1);
        fileEdit_->setText(platform::FromCp1252(name));
    }
    // A file to write takes the name and extension as typed, letter for letter;
    // the name proposed, shown as text, stays the name it was.
    if (saveMode_ && fileEdit_->text() == platform::FromCp1252(FileNameToText(FileManagerDefaultName)))
        name = FileManagerDefaultName;
    std::string lowered = name;
    LowerCaseDE(lowered);
    std::string ext = rec_.ext;
    LowerCaseDE(ext);
    std::string typedExt;
    if (!ext.empty() && ext != ".*") {
        const size_t at = lowered.find(ext);
        if (at != std::string::npos) {
            typedExt = name.substr(at, ext.size());
            name.erase(at, ext.size());
            lowered.erase(at, ext.size());
        }
    }
    if (!saveMode_) name = lowered;
    SanitizeFileName(name);
    if (name.empty()) {
        // an emptied name field gets the proposed name back
        fileEdit_->setText(platform::FromCp1252(FileNameToText(FileManagerDefaultName)));
        return;
    }
    DateiName chosen = rec_;
    SetChosenFile(dir_, name, chosen);
    if (saveMode_ && !typedExt.empty()) chosen.ext = typedExt;
    if (!saveMode_ && !FileExists(chosen.Path())) {
        // Said, not swallowed: the dialog stays for another name.
        platform::CurrentPrompter().Message(GetLangText(825) + NativePath(chosen.Path()),
                                            platform::MessageKind::Warning);
        return;
    }
    rec_ = chosen;
    accept();
}

void TFileManagerForm::MkDirBtnClick() {
    bool ok = false;
    const std::string name =
        platform::CurrentPrompter().AskText(GetLangText(616), GetLangText(617), std::string(), ok);
    if (!ok || name.empty()) return;
    ForceDirs(dir_ + name + "/");
    ChangeDir(dir_);
}

void TFileManagerForm::DeleteSelectedDirectory() {
    QListWidgetItem* item = directoryListBox_->currentItem();
    if (!item || item->text() == "..") return;
    const std::string target = dir_ + item->text().toStdString();
    if (platform::CurrentPrompter().Ask(target + " " + GetLangText(613), platform::Answer::No) !=
        platform::Answer::Yes)
        return;
    if (!QDir().rmdir(Q(target)))
        platform::CurrentPrompter().Message(GetLangText(614) + ": " + target, platform::MessageKind::Error);
    ChangeDir(dir_);
}

void TFileManagerForm::DeleteSelectedFiles() {
    const QList<QListWidgetItem*> items = listBox_->selectedItems();
    if (items.isEmpty()) return;
    if (platform::CurrentPrompter().Ask(GetLangText(615), platform::Answer::No) != platform::Answer::Yes) return;
    const std::vector<std::string> masks = FilterMasks(Mask());
    for (QListWidgetItem* item : items) {
        const int row = listBox_->row(item);
        const std::string base = fileListBox_->item(row)->text().toStdString();
        QStringList names;
        for (const std::string& m : masks) names << Q(base + m.substr(1));
        const QStringList matches = QDir(Q(dir_)).entryList(names, QDir::Files);
        for (const QString& m : matches) QFile::remove(QDir(Q(dir_)).filePath(m));
    }
    std::string back;
    const std::string old = dir_;
    if (CheckDirectory(dir_, back, 2) != 1)
        platform::CurrentPrompter().Message(GetLangText(8706) + old + "\r" + GetLangText(8707) + back,
                                            platform::MessageKind::Error);
    ChangeDir(NativePath(back));
    DateiName current = rec_;
    SetChosenFile(dir_, rec_.name, current);
    if (!FileExists(current.Path())) fileEdit_->clear();
}

bool TFileManagerForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (watched == listBox_) DeleteSelectedFiles();
        if (watched == directoryListBox_) DeleteSelectedDirectory();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool RunFileManagerForm(const std::string& filter, DateiName& rec, bool saveMode) {
    TFileManagerForm form(filter, rec, saveMode);
    if (form.exec() != QDialog::Accepted) return false;
    rec = form.Chosen();
    return true;
}

void InstallFoundationWindows() {
    SetFilePicker(&RunFileManagerForm);
    SetGifConversionWindow(&RunGifConversionWindow);
}

bool PrintTextFile(const std::string& path, QPrinter* printer) {
    QFile f(Q(NativePath(path)));
    if (!f.open(QIODevice::ReadOnly)) return false;
    QPrinter defaultPrinter;
    QPrinter* p = printer ? printer : &defaultPrinter;
    QPainter painter;
    if (!BeginPrintedPage(painter, p)) return false;
    QFont font("Courier New", 10);
    painter.setFont(font);
    const QFontMetrics fm(font, p);
    const int left = 10 * fm.horizontalAdvance('W');
    const int lineHeight = fm.height() + 1;
    const int pageHeight = p->pageLayout().paintRectPixels(p->resolution()).height();
    int y = 3 * lineHeight;
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        if (y + lineHeight >= pageHeight - 3 * lineHeight) {
            p->newPage();
            y = 3 * lineHeight;
        }
        painter.drawText(left, y, platform::FromCp1252(std::string(line.constData(), static_cast<size_t>(line.size()))));
        y += lineHeight;
    }
    painter.end();
    return true;
}

}  // namespace nv
