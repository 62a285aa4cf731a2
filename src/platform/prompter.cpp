/*
 * The three ways to ask the user that need no window: BatchPrompter answers every question with
 * its default and reports it as one line to an optional sink, and ScriptedPrompter takes answers
 * from its queues and records what was asked. CurrentPrompter hands out the installed prompter, or
 * a built-in BatchPrompter without a sink while none is installed; WithDefaultSuffix is shared by
 * the save choices here and in the interactive prompter.
 */
#include "platform/prompter.h"

namespace nv::platform {

namespace {
const char* KindWord(MessageKind k) {
    switch (k) {
        case MessageKind::Warning: return "warning";
        case MessageKind::Error: return "error";
        // Information and any other kind are logged as "message".
        default: return "message";
    }
}
const char* AnswerWord(Answer a) {
    switch (a) {
        case Answer::Yes: return "yes";
        case Answer::No: return "no";
        default: return "cancel";
    }
}
BatchPrompter g_defaultPrompter;
// Not owned; null means the default batch prompter is used.
Prompter* g_prompter = nullptr;
}  // namespace

void BatchPrompter::Log(const std::string& line) const {
    // Without a sink the line is dropped.
    if (sink_) sink_(line);
}

void BatchPrompter::Message(const std::string& text, MessageKind kind) {
    Log(std::string(KindWord(kind)) + ": " + text);
}

std::string WithDefaultSuffix(const std::string& file, const std::string& suffix) {
    // Only the part after the last "/" is checked: "/tmp.d/a" with "dcb" becomes "/tmp.d/a.dcb",
    // "/tmp/a.txt" stays, and an empty result (a cancelled choice) or a name ending in "/" is
    // returned unchanged.
    if (file.empty() || suffix.empty()) return file;
    const std::size_t slash = file.find_last_of('/');
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    if (name.empty() || name.find('.') != std::string::npos) return file;
    return file + "." + suffix;
}

Answer BatchPrompter::Ask(const std::string& text, Answer defaultAnswer, bool) {
    // The line reads, for example, "question: Replace? -> no".
    Log("question: " + text + " -> " + AnswerWord(defaultAnswer));
    return defaultAnswer;
}

std::string BatchPrompter::ChooseFile(const std::string& caption, const std::string&, const std::string&, bool,
                                      const std::string&) {
    Log("file choice skipped: " + caption);
    return {};
}

std::string BatchPrompter::ChooseDirectory(const std::string& caption, const std::string&) {
    Log("directory choice skipped: " + caption);
    return {};
}

std::string BatchPrompter::AskText(const std::string& caption, const std::string&, const std::string& value,
                                   bool& ok) {
    Log("text input skipped: " + caption);
    // ok false with the value unchanged, as a cancelled dialog leaves it.
    ok = false;
    return value;
}

void ScriptedPrompter::Message(const std::string& text, MessageKind) { messages.push_back(text); }

Answer ScriptedPrompter::Ask(const std::string& text, Answer defaultAnswer, bool) {
    // Recorded even when no answer is queued and the default is returned.
    questions.push_back(text);
    if (answers.empty()) return defaultAnswer;
    Answer a = answers.front();
    answers.pop_front();
    return a;
}

std::string ScriptedPrompter::ChooseFile(const std::string& caption, const std::string& dir,
                                         const std::string& filter, bool, const std::string& defaultName) {
    // All four records are pushed before the queue is read, so they stay in step even for a
    // cancelled choice.
    choices.push_back(caption);
    dirs.push_back(dir);
    filters.push_back(filter);
    proposals.push_back(defaultName);
    if (files.empty()) return {};
    std::string f = files.front();
    files.pop_front();
    return f;
}

std::string ScriptedPrompter::ChooseDirectory(const std::string& caption, const std::string& dir) {
    // Shares the files queue and the records with ChooseFile, so a directory choice adds an empty
    // filter and an empty proposal.
    return ChooseFile(caption, dir, {}, false, {});
}

std::string ScriptedPrompter::AskText(const std::string&, const std::string&, const std::string& value, bool& ok) {
    // Takes from the same files queue as the file choices but records nothing.
    if (files.empty()) {
        ok = false;
        return value;
    }
    ok = true;
    std::string f = files.front();
    files.pop_front();
    return f;
}

bool ScriptedPrompter::ChooseFont(FontChoice& font) {
    if (fonts.empty()) return false;
    font = fonts.front();
    fonts.pop_front();
    return true;
}

bool ScriptedPrompter::ChooseColour(std::uint32_t& rgb) {
    if (colours.empty()) return false;
    rgb = colours.front();
    colours.pop_front();
    return true;
}

Prompter& CurrentPrompter() { return g_prompter ? *g_prompter : g_defaultPrompter; }

void SetCurrentPrompter(Prompter* prompter) { g_prompter = prompter; }

}  // namespace nv::platform
