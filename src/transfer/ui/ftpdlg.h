#pragma once
// "FTP Verbindungen": the session editor, and (one private instance per job)
// the progress window of an internal FTP job.
#include "transfer/ftpjob.h"

#include <QDialog>

#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace nv::transfer {

class TFTPDlg : public QDialog, public TFtpJobView {
    Q_OBJECT
public:
    explicit TFTPDlg(TFtpSessionTable& table = FtpSessions(), QWidget* parent = nullptr);
    ~TFTPDlg() override;

    // The session editor, modal, on that session; afterwards the last selected
    // session's name is returned and written into the edit control.
    static void ShowConfig(std::string& sessionName, QLineEdit* edit, TFtpSessionTable& table = FtpSessions());

    // Job window
    TCmCustomFtpClient& Client() override { return FtpClient; }
    void Attach(TFtpJobRunner& job) override;
    void Detach() override;

    // Session editor
    void FormShow();
    void SessionClick(const QString& name);
    void EditClick();
    void OKClick();
    void ProgramClick();
    void ExternalClick(bool on);
    void DeleteSession();
    void ConnectClick();
    void DisconnectClick();
    void EmergencyClick();

    TCmFtpClient FtpClient;
    TCmFtpLog FTPLog;
    QWidget* EditorPanel;
    QListWidget* SessionList;
    QLineEdit *NameEdit, *HostEdit, *UserEdit, *PasswordEdit, *LocalEdit, *RemoteEdit, *ProgramEdit;
    QCheckBox* ExternalCheck;
    QPushButton *EditBtn, *OKBtn, *DeleteBtn, *ProgramBtn, *ConnectBtn, *DisconnectBtn, *EmergencyBtn;
    QPlainTextEdit* ReplyMemo;
    QStatusBar* StatusBar;
    QLabel *Panel1, *Panel2;
    QProgressBar* ProgressBar;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Lock(bool locked);
    void ShowJob();
    TFtpSessionTable& t_;
    TFtpJobRunner* job_ = nullptr;                // the job shown
    std::unique_ptr<TFtpJobRunner> connection_;   // the editor's Connect
    std::string savedCaption_;
    bool locked_ = true;
};

// Sets this library's windows into the seams of its core, once at start-up of an
// interactive run: internal jobs get their progress window.
void InstallTransferWindows();

}  // namespace nv::transfer
