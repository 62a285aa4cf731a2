#pragma once
// Every question to the user goes through one Prompter: interactive (Qt
// dialogs, in platform/ui), batch (never blocks, takes the default and logs
// it) and scripted (tests).
#include <deque>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nv::platform {

enum class MessageKind { Information, Warning, Error };
enum class Answer { Yes, No, Cancel };

struct FontChoice {
    std::string family;
    int size = 8;
    bool bold = false, italic = false, underline = false;
};

// The file with "." + suffix added when its name has no extension (no dot in it).
std::string WithDefaultSuffix(const std::string& file, const std::string& suffix);

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void Message(const std::string& text, MessageKind kind = MessageKind::Information) = 0;
    // Yes/No question; defaultAnswer is what a batch run takes.
    virtual Answer Ask(const std::string& text, Answer defaultAnswer, bool withCancel = false) = 0;
    // File choice; empty result for cancel. filter uses Qt's "Text (*.txt)" form.
    virtual std::string ChooseFile(const std::string& caption, const std::string& dir, const std::string& filter,
                                   bool forSaving, const std::string& defaultName = {}) = 0;
    // A file to write that may exist already, without the dialog's own question
    // about replacing it: the caller asks its own (replace, append).
    virtual std::string ChooseFileToWrite(const std::string& caption, const std::string& dir,
                                          const std::string& filter, const std::string& defaultName = {}) {
        return ChooseFile(caption, dir, filter, true, defaultName);
    }
    // A file to save that takes a default suffix ("dcb"), as a save dialog does: a name
    // given without an extension gets it; a name with one stays letter for letter.
    virtual std::string ChooseFileToSave(const std::string& caption, const std::string& dir,
                                         const std::string& filter, const std::string& defaultSuffix,
                                         const std::string& defaultName = {}) {
        return WithDefaultSuffix(ChooseFile(caption, dir, filter, true, defaultName), defaultSuffix);
    }
    virtual std::string ChooseDirectory(const std::string& caption, const std::string& dir) = 0;
    // A line of text; an empty optional-like result is signalled by ok = false.
    // The text comes as TextOfTyped keeps it: where it holds letters Windows-1252
    // lacks, that part stays UTF-8 (FitsCp1252 tells).
    virtual std::string AskText(const std::string& caption, const std::string& label, const std::string& value,
                                bool& ok) = 0;
    // Font and colour choices; false for cancel, the value then stays. A
    // prompter that cannot ask keeps the value.
    virtual bool ChooseFont(FontChoice& font) { (void)font; return false; }
    virtual bool ChooseColour(std::uint32_t& rgb) { (void)rgb; return false; }
};

// Never waits for a person: every question takes its default answer, and
// every message and answer goes to the log sink.
class BatchPrompter final : public Prompter {
public:
    using LogSink = std::function<void(const std::string&)>;
    explicit BatchPrompter(LogSink sink = {}) : sink_(std::move(sink)) {}
    void Message(const std::string& text, MessageKind kind) override;
    Answer Ask(const std::string& text, Answer defaultAnswer, bool withCancel) override;
    std::string ChooseFile(const std::string& caption, const std::string& dir, const std::string& filter,
                           bool forSaving, const std::string& defaultName) override;
    std::string ChooseDirectory(const std::string& caption, const std::string& dir) override;
    std::string AskText(const std::string& caption, const std::string& label, const std::string& value,
                        bool& ok) override;

private:
    void Log(const std::string& line) const;
    LogSink sink_;
};

// Answers from a script, in order, and remembers what was asked.
class ScriptedPrompter final : public Prompter {
public:
    std::deque<Answer> answers;          // for Ask; when empty the default answer is taken
    std::deque<std::string> files;       // for ChooseFile / ChooseDirectory / AskText; empty = cancel
    std::vector<std::string> messages;   // every Message text
    std::vector<std::string> questions;  // every Ask text
    std::vector<std::string> choices;    // the caption of every file or folder question
    std::vector<std::string> filters;    // the filter of every file question
    std::vector<std::string> proposals;  // the name every file question proposed
    std::vector<std::string> dirs;       // the folder every file or folder question started in
    std::deque<FontChoice> fonts;        // for ChooseFont; empty = cancel
    std::deque<std::uint32_t> colours;   // 0xRRGGBB for ChooseColour; empty = cancel

    void Message(const std::string& text, MessageKind kind) override;
    Answer Ask(const std::string& text, Answer defaultAnswer, bool withCancel) override;
    std::string ChooseFile(const std::string& caption, const std::string& dir, const std::string& filter,
                           bool forSaving, const std::string& defaultName) override;
    std::string ChooseDirectory(const std::string& caption, const std::string& dir) override;
    std::string AskText(const std::string& caption, const std::string& label, const std::string& value,
                        bool& ok) override;
    bool ChooseFont(FontChoice& font) override;
    bool ChooseColour(std::uint32_t& rgb) override;
};

// The prompter of the run; a batch prompter that logs nothing until the
// program installs its own. The caller keeps the installed one alive.
Prompter& CurrentPrompter();
void SetCurrentPrompter(Prompter* prompter);

}  // namespace nv::platform
