/*
 * Runs a file open or save dialog that walks folders by their raw on-disk bytes. Each name is
 * shown converted for reading, and its bytes are kept in the item data. ChangeDir sets the folder,
 * puts it at the head of the drive box, fills the folder list and calls Refill. Refill lists the
 * files matching the current mask in two row-aligned lists: a hidden one with base names and raw
 * bytes, and the visible one where digit names read as dates. OKBtnClick turns the typed text into
 * the chosen record, and RunFileManagerForm copies that choice back only on accept.
 */
#include "foundation/ui/file_manager_form.h"
#include "platform/canvas.h"
#include "platform/ui/screenfit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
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
#include "foundation/filesdetail.h"
#include "foundation/gifservices.h"
#include "foundation/ui/convertform.h"
#include "platform/cp1252.h"
#include "platform/nativefile.h"
#include "platform/paths.h"
#include "platform/prompter.h"

namespace nv {

namespace {

// fromStdString reads the bytes as UTF-8.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// An empty string returns false, so an empty name never counts as dated.
bool AllDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The raw name an item of a list stands for.
std::string RawOf(const QListWidgetItem* item) {
    return item->data(Qt::UserRole).toByteArray().toStdString();
}
// The length is passed explicitly, so every byte is copied, embedded zeros included.
QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

// The dialog works on its own copy, rec_. That copy changes only when OKBtnClick accepts, and the
// caller's record only in RunFileManagerForm.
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
    // fileListBox_ stays hidden. Row for row, it holds the base name and raw bytes of each file
    // shown in listBox_, and the click handlers and the delete code read it by row.
    fileListBox_ = new QListWidget(this);
    fileListBox_->setObjectName("FileListBox");
    fileListBox_->hide();
    listBox_ = new QListWidget(this);
    listBox_->setObjectName("ListBox");
    // Extended selection lets one Delete key press remove several files.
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
    // The name field and OK sit on top. The file list spans three rows on the left, beside the
    // drive box, the folder list and the new-folder button. The filter box runs across the bottom.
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
    // For example, "Text|*.txt|All|*.*" splits into four parts, giving two entries with the masks
    // *.txt and *.*. An odd part left at the end forms no pair and is dropped.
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
    // A filter with no bar yields a single part and so no pair. The whole text then becomes the
    // only entry, with the mask * plus the record's extension.
    if (masks_.empty()) {
        filterComboBox_->addItem(platform::FromCp1252(pf));
        masks_.push_back("*" + rec.ext);
    }

    // Linux has no drives: the home directory and the mounted file systems.
    driveComboBox_->addItem(platform::ShownName(platform::HomeDirectory()), Bytes(platform::HomeDirectory()));
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
        if (s.isValid() && s.isReady() && driveComboBox_->findText(s.rootPath()) < 0)
            driveComboBox_->addItem(s.rootPath(), s.rootPath().toUtf8());

    // A name of "*" stands for no name and leaves the field empty.
    const std::string name = rec.name == "*" ? std::string() : rec.name;
    fileEdit_->setText(platform::ShownName(FileNameToText(name)));

    connect(okBtn_, &QPushButton::clicked, this, &TFileManagerForm::OKBtnClick);
    connect(mkDirBtn_, &QPushButton::clicked, this, &TFileManagerForm::MkDirBtnClick);
    // A click copies the base name from the hidden list at the same row into the name field; a
    // double click does the same and then runs OK.
    connect(listBox_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = listBox_->row(item);
        if (row >= 0 && row < fileListBox_->count()) fileEdit_->setText(fileListBox_->item(row)->text());
    });
    connect(listBox_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const int row = listBox_->row(item);
        if (row >= 0 && row < fileListBox_->count()) fileEdit_->setText(fileListBox_->item(row)->text());
        OKBtnClick();
    });
    connect(directoryListBox_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { ChangeDir(dir_ + RawOf(item)); });
    // activated fires only on a user's choice, so the setCurrentIndex inside ChangeDir does not
    // call back into it.
    connect(driveComboBox_, &QComboBox::activated, this,
            [this](int i) { ChangeDir(driveComboBox_->itemData(i).toByteArray().toStdString()); });
    connect(filterComboBox_, &QComboBox::currentIndexChanged, this, [this] { Refill(); });
    // Both lists are filtered so that eventFilter can catch their Delete key.
    listBox_->installEventFilter(this);
    directoryListBox_->installEventFilter(this);

    // A folder not there yet (a new archive's date folders) starts at the nearest one
    // that is, else at the home directory.
    std::string start;
    // start receives the folder to begin at; when its native form is still not a folder, the
    // dialog opens at the home directory.
    CheckDirectory(rec.dir, start, 2);
    const std::string native = NativePath(start);
    ChangeDir(platform::IsNativeDir(native) ? native : platform::HomeDirectory());
}

std::string TFileManagerForm::Mask() const {
    const int i = filterComboBox_->currentIndex();
    // When the index is −1 or past the masks, as while the filter box is still empty, the mask
    // falls back to * plus the record's extension.
    return i >= 0 && i < static_cast<int>(masks_.size()) ? masks_[static_cast<size_t>(i)] : "*" + rec_.ext;
}

// A path that is not a folder is ignored and leaves the dialog as it was. A relative path is
// prefixed with the home directory. The cleaned result always ends in a slash, so raw names can be
// appended to it directly.
void TFileManagerForm::ChangeDir(const std::string& nativeDir) {
    // Raw bytes throughout: a folder named in Windows-1252 by another system is walked too.
    if (!platform::IsNativeDir(nativeDir)) return;
    const std::string absolute = nativeDir.front() == '/' ? nativeDir : platform::HomeDirectory() + nativeDir;
    dir_ = platform::CleanNativePath(absolute);
    if (dir_.back() != '/') dir_ += '/';
    // The folder shown heads the drive box, so the user sees where the list is.
    if (driveComboBox_->property("folderRow").toBool()) driveComboBox_->removeItem(0);
    driveComboBox_->insertItem(0, platform::ShownName(dir_), Bytes(dir_));
    driveComboBox_->setProperty("folderRow", true);
    driveComboBox_->setCurrentIndex(0);
    directoryListBox_->clear();
    // ".." is offered in every folder except the root.
    if (dir_ != "/") {
        auto* up = new QListWidgetItem("..", directoryListBox_);
        up->setData(Qt::UserRole, QByteArray(".."));
    }
    std::vector<std::pair<QString, std::string>> folders;
    for (const std::string& raw : platform::DirectoryNames(dir_))
        if (platform::IsNativeDir(dir_ + raw)) folders.emplace_back(platform::ShownName(raw), raw);
    // Folders sort by their shown name, ignoring case, while each item keeps its raw bytes.
    std::sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& [shown, raw] : folders) {
        auto* item = new QListWidgetItem(shown, directoryListBox_);
        item->setData(Qt::UserRole, Bytes(raw));
    }
    Refill();
}

// A name of at least six digits that decodes to a time no earlier than 1980 shows as weekday,
// date, time and UTC, and dated is set. For six-digit names, and for eight-digit names starting
// with 19 or 20, only the first 12 characters of that text are kept. Any other name shows as
// converted text.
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
    return platform::ShownName(FileNameToText(name));
}

// Both lists are rebuilt from dir_. A name is listed when its shown form matches one of the
// current masks and it is a file.
void TFileManagerForm::Refill() {
    fileListBox_->clear();
    listBox_->clear();
    QStringList masks;
    for (const std::string& m : FilterMasks(Mask())) masks << Q(m);
    // The names as they lie on disk, whichever form they were written in.
    std::vector<std::pair<QString, std::string>> files;
    for (const std::string& raw : platform::DirectoryNames(dir_)) {
        const QString shown = platform::ShownName(raw);
        if (QDir::match(masks, shown) && platform::IsNativeFile(dir_ + raw)) files.emplace_back(shown, raw);
    }
    // The sort runs descending by shown name, ignoring case.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) > 0;  // newest dated names first
    });
    QFont dateFont("Courier New", 12);
    int widest = 1;
    const QString current = platform::ShownName(rec_.name == "*" ? std::string() : rec_.name);
    for (const auto& [name, raw] : files) {
        const std::string text = platform::TextOfFileName(raw);
        // The extension is cut off, so both lists show base names only.
        const std::string base = text.substr(0, text.size() - ExtractExt(text).size());
        bool dated = false;
        const QString shown = DisplayName(base, &dated);
        auto* source = new QListWidgetItem(platform::ShownName(base), fileListBox_);
        source->setData(Qt::UserRole, Bytes(raw));
        auto* item = new QListWidgetItem(shown, listBox_);
        if (dated) item->setFont(dateFont);
        widest = std::max(widest, static_cast<int>(shown.size()));
        // The entry whose base name equals the record's name, ignoring case, becomes the current
        // item.
        if (!current.isEmpty() && QString::compare(platform::ShownName(base), current, Qt::CaseInsensitive) == 0)
            listBox_->setCurrentItem(item);
    }
    // Size from the entries, within the screen.
    const QSize screen = platform::LargestClientSize(this);
    const int fontSize = 12;
    // Sizing from the entries: 20 files give (20 × 24 + 150) / 2 = 315 high, inside 300 to 90% of
    // the screen; a widest name of 20 characters gives 20 × 12 + 250 = 490 wide, inside 400 to
    // half the screen.
    const int h = std::clamp((static_cast<int>(files.size()) * 2 * fontSize + 150) / 2, 300,
                             std::max(300, screen.height() * 9 / 10));
    const int w = std::clamp(widest * fontSize + 250, 400, std::max(400, screen.width() / 2));
    platform::FitWindow(this, QSize(w, h));
}

void TFileManagerForm::OKBtnClick() {
    // What is typed, as the program keeps text: letters Windows-1252 lacks stay UTF-8.
    std::string name = platform::TextOfTyped(fileEdit_->text());
    // A typed folder part ("tlp/1993/05/04/1993050400", a full path) is opened first, under the folder shown.
    const std::size_t sep = name.find_last_of("/\\");
    // Only open mode follows a typed folder. An unknown folder brings a warning and leaves the
    // dialog open. A known one is shown, and only the part after the last separator stays as the
    // name.
    if (!saveMode_ && sep != std::string::npos) {
        std::string folder = name.substr(0, sep + 1);
        std::replace(folder.begin(), folder.end(), '\\', '/');
        const std::string target =
            platform::ResolvePath(platform::IsAbsoluteNativePath(folder) ? folder : dir_ + folder);
        if (!platform::IsNativeDir(target)) {
            platform::CurrentPrompter().Message(GetLangText(825) + platform::TextOfFileName(target),
                                                platform::MessageKind::Warning);
            return;
        }
        ChangeDir(target);
        name = name.substr(sep + 1);
        fileEdit_->setText(platform::ShownName(name));
    }
    // A file to write takes the name and extension as typed, letter for letter;
    // the name proposed, shown as text, stays the name it was.
    if (saveMode_ && fileEdit_->text() == platform::ShownName(FileNameToText(FileManagerDefaultName)))
        name = FileManagerDefaultName;
    // The extension is found without regard to case; only ASCII letters change
    // case here, so a letter kept in UTF-8 is never cut.
    const std::string ext = files_detail::LowerAscii(rec_.ext);
    std::string typedExt;
    // For example, with the extension ".txt" and the typed name "Report.TXT", the match at 6
    // removes ".TXT" and keeps it in typedExt; in save mode it becomes the chosen extension with
    // its typed case.
    if (!ext.empty() && ext != ".*") {
        const size_t at = files_detail::LowerAscii(name).find(ext);
        if (at != std::string::npos) {
            typedExt = name.substr(at, ext.size());
            name.erase(at, ext.size());
        }
    }
    // A file to open is looked for as the program names its files; only ASCII
    // letters change case (the lookup is blind to case anyway).
    if (!saveMode_) name = files_detail::LowerAscii(name);
    // A name emptied by sanitising gets the proposed name back, and the dialog stays open.
    SanitizeFileName(name);
    if (name.empty()) {
        // an emptied name field gets the proposed name back
        fileEdit_->setText(platform::ShownName(FileNameToText(FileManagerDefaultName)));
        return;
    }
    // chosen starts as a copy of rec_, so any field SetChosenFile does not set keeps its earlier
    // value.
    DateiName chosen = rec_;
    SetChosenFile(dir_, name, chosen);
    if (saveMode_ && !typedExt.empty()) chosen.ext = typedExt;
    // Open mode needs the file to exist. When the extensions agree, ignoring ASCII case, the name
    // is replaced with the exact on-disk spelling.
    if (!saveMode_) {
        const std::string native = NativePath(chosen.Path());
        if (!platform::IsNativeFile(native)) {
            // Said, not swallowed: the dialog stays for another name.
            platform::CurrentPrompter().Message(GetLangText(825) + platform::TextOfFileName(native),
                                                platform::MessageKind::Warning);
            return;
        }
        // The file chosen is named as it lies on disk.
        std::string onDisk = platform::TextOfFileName(native.substr(native.find_last_of('/') + 1));
        const std::string diskExt = ExtractExt(onDisk);
        if (files_detail::LowerAscii(diskExt) == files_detail::LowerAscii(chosen.ext))
            chosen.name = onDisk.substr(0, onDisk.size() - diskExt.size());
    }
    rec_ = chosen;
    accept();
}

// A cancel, an empty name, or a name holding a slash or backslash does nothing; otherwise the
// folder is created and the list re-read.
void TFileManagerForm::MkDirBtnClick() {
    bool ok = false;
    const std::string name =
        platform::CurrentPrompter().AskText(GetLangText(616), GetLangText(617), std::string(), ok);
    if (!ok || name.empty() || name.find_first_of("/\\") != std::string::npos) return;
    // Named as typed, in the folder shown (whatever bytes its own name has).
    platform::MakeNativeDirs(dir_ + platform::FileNameOfText(name));
    ChangeDir(dir_);
}

// Nothing happens with no selected folder or with "..". Otherwise the user is asked, with No as
// the default; a failed removal is reported, and the folder is re-read either way.
void TFileManagerForm::DeleteSelectedDirectory() {
    QListWidgetItem* item = directoryListBox_->currentItem();
    if (!item || RawOf(item) == "..") return;
    const std::string target = dir_ + RawOf(item);
    const std::string shown = platform::TextOfFileName(target);
    if (platform::CurrentPrompter().Ask(shown + " " + GetLangText(613), platform::Answer::No) !=
        platform::Answer::Yes)
        return;
    if (!platform::RemoveNativeDir(target))
        platform::CurrentPrompter().Message(GetLangText(614) + ": " + shown, platform::MessageKind::Error);
    ChangeDir(dir_);
}

// One confirmation, with No as the default, covers every selected file.
void TFileManagerForm::DeleteSelectedFiles() {
    const QList<QListWidgetItem*> items = listBox_->selectedItems();
    if (items.isEmpty()) return;
    if (platform::CurrentPrompter().Ask(GetLangText(615), platform::Answer::No) != platform::Answer::Yes) return;
    for (QListWidgetItem* item : items) {
        const int row = listBox_->row(item);
        // The file listed, and those of the other masks that share its name.
        const std::string raw = RawOf(fileListBox_->item(row));
        const std::string base = raw.substr(0, raw.size() - ExtractExt(raw).size());
        QStringList masks;
        // m.substr(1) drops the leading "*". For example, the base "report" with the masks *.txt
        // and *.bak matches report.txt and report.bak.
        for (const std::string& m : FilterMasks(Mask())) masks << platform::ShownName(base) + Q(m.substr(1));
        for (const std::string& other : platform::DirectoryNames(dir_))
            if (other == raw || QDir::match(masks, platform::ShownName(other)))
                if (platform::IsNativeFile(dir_ + other)) platform::RemoveNativeFile(dir_ + other);
    }
    std::string back;
    const std::string old = dir_;
    // After deleting, CheckDirectory supplies a folder to show. When it does not return 1, the
    // user is told both the old folder and the one moved to.
    if (CheckDirectory(dir_, back, 2) != 1)
        platform::CurrentPrompter().Message(GetLangText(8706) + platform::TextOfFileName(old) + "\r" +
                                                GetLangText(8707) + platform::TextOfFileName(back),
                                            platform::MessageKind::Error);
    ChangeDir(NativePath(back));
    DateiName current = rec_;
    SetChosenFile(dir_, rec_.name, current);
    // If the proposed file no longer exists, the name field is cleared.
    if (!FileExists(current.Path())) fileEdit_->clear();
}

bool TFileManagerForm::eventFilter(QObject* watched, QEvent* event) {
    // Delete is consumed on both lists and never reaches the list widgets; every other event goes
    // on to QDialog.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (watched == listBox_) DeleteSelectedFiles();
        if (watched == directoryListBox_) DeleteSelectedDirectory();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// rec changes only on accept; a cancel leaves it as passed and returns false.
bool RunFileManagerForm(const std::string& filter, DateiName& rec, bool saveMode) {
    TFileManagerForm form(filter, rec, saveMode);
    if (form.exec() != QDialog::Accepted) return false;
    rec = form.Chosen();
    return true;
}

// Registers the dialog as the program's file picker, and the GIF conversion window alongside it.
void InstallFoundationWindows() {
    SetFilePicker(&RunFileManagerForm);
    SetGifConversionWindow(&RunGifConversionWindow);
}

// Prints a text file in 10-point Courier New, one file line per printed line, with a left margin
// of ten W widths. With no printer given, a default QPrinter is used. Returns false when the file
// cannot be opened or the first page cannot begin.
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
        // Each line's bytes are read as Windows-1252, and y is the baseline.
        painter.drawText(left, y, platform::FromCp1252(std::string(line.constData(), static_cast<size_t>(line.size()))));
        y += lineHeight;
    }
    painter.end();
    return true;
}

}  // namespace nv
