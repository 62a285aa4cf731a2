/*
 * InteractivePrompter answers each Prompter question with one of Qt's standard dialogs, shown over
 * parent_. Captions and labels pass through FromCp1252 and message and question texts through
 * ShownText; starting folders, filters and chosen paths go between std::string and QString through
 * Qt's UTF-8 conversion. The save choices override the base versions, so that the dialog itself
 * does not ask about replacing a file, or adds the suffix before it asks.
 */
#include "platform/ui/interactive_prompter.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "platform/cp1252.h"
#include "platform/paths.h"

namespace nv::platform {

void InteractivePrompter::Message(const std::string& text, MessageKind kind) {
    const QString t = ShownText(text);
    switch (kind) {
        // The box waits until the person closes it; its title is the program's name.
        case MessageKind::Warning: QMessageBox::warning(parent_, "Nubivane", t); break;
        case MessageKind::Error: QMessageBox::critical(parent_, "Nubivane", t); break;
        default: QMessageBox::information(parent_, "Nubivane", t); break;
    }
}

Answer InteractivePrompter::Ask(const std::string& text, Answer defaultAnswer, bool withCancel) {
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel) buttons |= QMessageBox::Cancel;
    // Default Cancel is also passed when withCancel is false and the box has no Cancel button.
    const auto def = defaultAnswer == Answer::Yes ? QMessageBox::Yes
                     : defaultAnswer == Answer::No ? QMessageBox::No
                                                   : QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Question, "Nubivane", ShownText(text), buttons, parent_);
    box.setDefaultButton(def);
    // The buttons speak the program's language, not the system's.
    const std::pair<QMessageBox::StandardButton, Answer> answers[] = {
        {QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}, {QMessageBox::Cancel, Answer::Cancel}};
    // box.button is null for a button the box does not have, so a caption is set only on the
    // buttons shown, and an empty caption keeps Qt's own.
    if (captions_)
        for (const auto& [button, answer] : answers)
            if (QAbstractButton* b = box.button(button))
                if (const std::string caption = captions_(answer); !caption.empty()) b->setText(FromCp1252(caption));
    box.exec();
    const auto r = box.standardButton(box.clickedButton());
    if (r == QMessageBox::Yes) return Answer::Yes;
    if (r == QMessageBox::No) return Answer::No;
    // Any other result, including a box closed without a button, counts as Cancel.
    return Answer::Cancel;
}

std::string InteractivePrompter::ChooseFile(const std::string& caption, const std::string& dir,
                                            const std::string& filter, bool forSaving,
                                            const std::string& defaultName) {
    QString start = QString::fromStdString(dir);
    // The proposed name is joined to the folder, so the dialog opens there with that name filled
    // in.
    if (!defaultName.empty()) start += "/" + QString::fromStdString(defaultName);
    const QString r = forSaving ? QFileDialog::getSaveFileName(parent_, FromCp1252(caption), start,
                                                               QString::fromStdString(filter))
                                : QFileDialog::getOpenFileName(parent_, FromCp1252(caption), start,
                                                               QString::fromStdString(filter));
    // A cancelled dialog gives an empty QString, so an empty string.
    return r.toStdString();
}

std::string InteractivePrompter::ChooseFileToWrite(const std::string& caption, const std::string& dir,
                                                   const std::string& filter, const std::string& defaultName) {
    QString start = QString::fromStdString(dir);
    if (!defaultName.empty()) start += "/" + QString::fromStdString(defaultName);
    // DontConfirmOverwrite leaves the question about an existing file to the caller.
    return QFileDialog::getSaveFileName(parent_, FromCp1252(caption), start, QString::fromStdString(filter), nullptr,
                                        QFileDialog::DontConfirmOverwrite)
        .toStdString();
}

std::string InteractivePrompter::ChooseFileToSave(const std::string& caption, const std::string& dir,
                                                  const std::string& filter, const std::string& defaultSuffix,
                                                  const std::string& defaultName) {
    QString start = QString::fromStdString(dir);
    if (!defaultName.empty()) start += "/" + QString::fromStdString(defaultName);
    QFileDialog dialog(parent_, FromCp1252(caption), start, QString::fromStdString(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // the dialog adds the suffix before it asks about replacing an existing file
    dialog.setDefaultSuffix(QString::fromStdString(defaultSuffix));
    // Cancelled, or accepted with nothing selected: empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // The name is checked again as in the base version: "plan" with suffix "dcb" gives "plan.dcb",
    // and "plan.txt" stays as typed.
    return WithDefaultSuffix(dialog.selectedFiles().first().toStdString(), defaultSuffix);
}

std::string InteractivePrompter::ChooseDirectory(const std::string& caption, const std::string& dir) {
    return QFileDialog::getExistingDirectory(parent_, FromCp1252(caption), QString::fromStdString(dir)).toStdString();
}

std::string InteractivePrompter::AskText(const std::string& caption, const std::string& label,
                                         const std::string& value, bool& ok) {
    // The value is shown as FileNameOfText makes it, and the typed answer goes back through
    // TextOfTyped; ok is set by the dialog.
    const QString r = QInputDialog::getText(parent_, FromCp1252(caption), FromCp1252(label), QLineEdit::Normal,
                                            QString::fromStdString(FileNameOfText(value)), &ok);
    return TextOfTyped(r);
}

bool InteractivePrompter::ChooseFont(FontChoice& font) {
    QFont f(QString::fromStdString(font.family), font.size);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    bool ok = false;
    const QFont r = QFontDialog::getFont(&ok, f, parent_);
    if (!ok) return false;
    font.family = r.family().toStdString();
    // pointSize is -1 for a font sized in pixels; the old size is then kept, so 8 stays 8.
    font.size = r.pointSize() > 0 ? r.pointSize() : font.size;
    font.bold = r.bold();
    font.italic = r.italic();
    font.underline = r.underline();
    return true;
}

bool InteractivePrompter::ChooseColour(std::uint32_t& rgb) {
    // Only the low 24 bits are used; a cancelled dialog returns an invalid colour and rgb stays as
    // it was.
    const QColor c = QColorDialog::getColor(QColor::fromRgb(rgb & 0xFFFFFF), parent_);
    if (!c.isValid()) return false;
    // QColor::rgb carries alpha in its top byte; the mask leaves 0xRRGGBB.
    rgb = static_cast<std::uint32_t>(c.rgb()) & 0xFFFFFF;
    return true;
}

}  // namespace nv::platform
