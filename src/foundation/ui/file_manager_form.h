#pragma once
// The program's own file picker: directory list, drive list, a list of the
// files of the chosen filter (dated names shown as weekday and date), the name
// field and the buttons to create a directory and to confirm.
#include <QDialog>
#include <string>
#include <vector>

#include "foundation/dfiles.h"

class QComboBox;
class QLineEdit;
class QPrinter;
class QListWidget;
class QPushButton;

namespace nv {

class TFileManagerForm : public QDialog {
    Q_OBJECT
  public:
    TFileManagerForm(const std::string& filter, const DateiName& rec, bool saveMode, QWidget* parent = nullptr);

    // The chosen file once the dialog was accepted.
    const DateiName& Chosen() const { return rec_; }
    // Native directory shown.
    std::string CurrentDir() const { return dir_; }
    void ChangeDir(const std::string& nativeDir);
    // Text shown in the list for a file name without extension.
    static QString DisplayName(const std::string& name, bool* dated = nullptr);

  public slots:
    void OKBtnClick();
    void MkDirBtnClick();
    void DeleteSelectedFiles();
    void DeleteSelectedDirectory();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Refill();
    std::string Mask() const;

    DateiName rec_;
    bool saveMode_;
    std::string dir_;
    std::vector<std::string> masks_;
    QListWidget* directoryListBox_ = nullptr;
    QComboBox* driveComboBox_ = nullptr;
    QPushButton* mkDirBtn_ = nullptr;
    QListWidget* fileListBox_ = nullptr;
    QListWidget* listBox_ = nullptr;
    QLineEdit* fileEdit_ = nullptr;
    QPushButton* okBtn_ = nullptr;
    QComboBox* filterComboBox_ = nullptr;
};

// Runs the picker modally; true when a file was chosen (rec then names it).
bool RunFileManagerForm(const std::string& filter, DateiName& rec, bool saveMode);
// Sets this library's windows into the seams of its core, once at start-up: the
// picker as the program's file dialog (asked only in interactive runs) and the
// progress window of GIF conversions (shown only in interactive runs).
void InstallFoundationWindows();

// Prints a text file in "Courier New" 10 points on printer (the default
// printer when none is given); false when the file cannot be read.
bool PrintTextFile(const std::string& path, QPrinter* printer = nullptr);

}  // namespace nv
