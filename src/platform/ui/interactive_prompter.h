/*
 * InteractivePrompter, the Prompter that shows Qt dialogs over an optional parent window, with an
 * optional function that renames the question's answer buttons.
 */
#pragma once
#include <functional>

#include "platform/prompter.h"

class QWidget;

namespace nv::platform {

// Asks the person at the screen with Qt's standard dialogs.
class InteractivePrompter final : public Prompter {
public:
    // The caption of an answer button (cp1252); empty keeps Qt's own.
    using AnswerCaptions = std::function<std::string(Answer)>;
    // Both may be left out: without a parent the dialogs have no owner window, and without
    // captions the buttons keep Qt's texts.
    explicit InteractivePrompter(QWidget* parent = nullptr, AnswerCaptions captions = {})
        : parent_(parent), captions_(std::move(captions)) {}
    void Message(const std::string& text, MessageKind kind) override;
    Answer Ask(const std::string& text, Answer defaultAnswer, bool withCancel) override;
    std::string ChooseFile(const std::string& caption, const std::string& dir, const std::string& filter,
                           bool forSaving, const std::string& defaultName) override;
    std::string ChooseFileToWrite(const std::string& caption, const std::string& dir, const std::string& filter,
                                  const std::string& defaultName) override;
    std::string ChooseFileToSave(const std::string& caption, const std::string& dir, const std::string& filter,
                                 const std::string& defaultSuffix, const std::string& defaultName) override;
    std::string ChooseDirectory(const std::string& caption, const std::string& dir) override;
    std::string AskText(const std::string& caption, const std::string& label, const std::string& value,
                        bool& ok) override;
    bool ChooseFont(FontChoice& font) override;
    bool ChooseColour(std::uint32_t& rgb) override;

private:
    // Not owned; passed as the parent of every dialog and may be null.
    QWidget* parent_;
    // Called once for each answer button present, only when set.
    AnswerCaptions captions_;
};

}  // namespace nv::platform
