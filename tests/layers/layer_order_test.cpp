// The layer order of docs/architecture.md, checked over every include of src/ and
// app/ (quoted, or in angle brackets when it names a library): a library includes
// only itself and the libraries below it, a core library no window header, and every
// folder of src/ is a library the order names. Beyond the includes: a core file names
// nothing a window header declares (a call declared by hand links all the same), and
// the shell's term model is named in the shell only.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Rank of each library in the order; peers ("a | b") share one.
using LayerRanks = std::map<std::string, int>;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// The order from the document's one "```layers" block: "a < b | c < d".
LayerRanks ReadLayerOrder(const fs::path& document, std::string& error) {
    const std::string text = ReadAll(document);
    const std::string fence = "```layers\n";
    const auto start = text.find(fence);
    if (start == std::string::npos) {
        error = document.string() + ": no ```layers block";
        return {};
    }
    const auto end = text.find("```", start + fence.size());
    std::istringstream order(text.substr(start + fence.size(), end - start - fence.size()));
    LayerRanks ranks;
    std::string group;
    for (int rank = 0; std::getline(order, group, '<'); ++rank) {
        std::istringstream peers(group);
        std::string name;
        while (std::getline(peers, name, '|'))
            if (!Trim(name).empty()) ranks[Trim(name)] = rank;
    }
    if (ranks.empty()) error = document.string() + ": the ```layers block names no library";
    return ranks;
}

// Names that belong to one library and are named nowhere below it.
struct OwnedName {
    const char* name;
    const char* library;
};
const OwnedName kOwnedNames[] = {{"CurrentTerm", "shell"}};

// A line without its strings and what follows "//".
std::string CodeOf(const std::string& line) {
    static const std::regex text(R"("(\\.|[^"\\])*")");
    const std::string code = std::regex_replace(line, text, "\"\"");
    const auto comment = code.find("//");
    return comment == std::string::npos ? code : code.substr(0, comment);
}

// The classes, structs and free functions a window header defines or declares at
// namespace level (no indent), less the names a core file declares too (overloads and
// helpers of one name).
std::set<std::string> WindowNames(const fs::path& src) {
    const std::regex declared(
        R"(^(?:class|struct)\s+(\w+)\s*(?:final\s*)?[:{]|^(?:[\w:<>,]+[\s*&]+)+(\w+)\()");
    // a core header's members count too: a window function of one name is no call of it
    const std::regex member(
        R"(^\s+(?:virtual\s+|static\s+)?(?!return\b|else\b|case\b|throw\b|new\b)(?:[\w:<>,]+[\s*&]+)+(\w+)\()");
    std::set<std::string> window, core;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const bool isWindow = entry.path().parent_path().filename() == "ui";
        if (isWindow && entry.path().extension() != ".h") continue;
        std::istringstream lines(ReadAll(entry.path()));
        std::string line;
        while (std::getline(lines, line)) {
            std::smatch m;
            if (std::regex_search(line, m, declared))
                (isWindow ? window : core).insert(m[1].matched ? m[1].str() : m[2].str());
            else if (!isWindow && entry.path().extension() == ".h" && std::regex_search(line, m, member))
                core.insert(m[1].str());
        }
    }
    for (const std::string& name : core) window.erase(name);
    return window;
}

// Every include of src/ and app/ that breaks the order, as "file:line -> header",
// every core line that names a window header's name ("file:line -> library/ui name"),
// every line below a library that names one of its own names ("file:line -> name()"),
// and every folder of src/ the order does not name.
std::vector<std::string> LayerFaults(const fs::path& root) {
    std::string error;
    const LayerRanks ranks = ReadLayerOrder(root / "docs" / "architecture.md", error);
    if (!error.empty()) return {error};
    std::vector<std::string> offenders;
    for (const auto& dir : fs::directory_iterator(root / "src"))
        if (dir.is_directory() && !ranks.count(dir.path().filename().string()))
            offenders.push_back("src/" + dir.path().filename().string() + ": a library the order does not name");

    const std::regex quoted(R"(^\s*#\s*include\s*"([^"]+)\")"), angled(R"(^\s*#\s*include\s*<([^>]+)>)");
    const std::regex word(R"([A-Za-z_]\w*)");
    const std::set<std::string> windowNames = WindowNames(root / "src");
    auto check = [&](const fs::path& file, const std::string& library, bool window) {
        const std::string shown = fs::relative(file, root).generic_string();
        std::istringstream lines(ReadAll(file));
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number) {
            const std::string at = shown + ":" + std::to_string(number) + " -> ";
            std::smatch m;
            const bool isQuoted = std::regex_search(line, m, quoted);
            if (isQuoted || std::regex_search(line, m, angled)) {
                const std::string header = m[1];
                const auto slash = header.find('/');
                if (slash == std::string::npos) continue;  // beside the file, or a system header
                const std::string target = header.substr(0, slash);
                const auto it = ranks.find(target);
                // <QtCore/...>, <sys/...>: headers of the system, not of a library of ours
                if (!isQuoted && (it == ranks.end() || !fs::is_directory(root / "src" / target))) continue;
                const bool targetWindow = header.compare(slash + 1, 3, "ui/") == 0;
                const bool below = it != ranks.end() && (target == library || it->second < ranks.at(library));
                if (!below || (targetWindow && !window)) offenders.push_back(at + header);
                continue;
            }
            const std::string code = CodeOf(line);
            for (const OwnedName& owned : kOwnedNames) {
                const auto owner = ranks.find(owned.library);
                const bool below = owner != ranks.end() && ranks.at(library) <= owner->second;
                if (!below || library == owned.library) continue;
                if (std::regex_search(code, std::regex("\\b" + std::string(owned.name) + "\\b")))
                    offenders.push_back(at + owned.name + "()");
            }
            if (window) continue;
            for (std::sregex_iterator w(code.begin(), code.end(), word), end; w != end; ++w)
                if (windowNames.count(w->str())) offenders.push_back(at + "ui " + w->str());
        }
    };
    auto walk = [&](const fs::path& top, const std::string& library, bool window) {
        for (const auto& entry : fs::recursive_directory_iterator(top)) {
            if (!entry.is_regular_file()) continue;
            const fs::path rel = fs::relative(entry.path(), top);
            check(entry.path(), library, window || *rel.begin() == "ui");
        }
    };
    for (const auto& dir : fs::directory_iterator(root / "src")) {
        const std::string library = dir.path().filename().string();
        if (dir.is_directory() && ranks.count(library)) walk(dir.path(), library, false);
    }
    // The programs sit on top and may use every window library.
    if (ranks.count("app") && fs::exists(root / "app")) walk(root / "app", "app", true);
    return offenders;
}

std::string Listed(const std::vector<std::string>& offenders) {
    std::string s;
    for (const std::string& o : offenders) s += "\n  " + o;
    return s;
}

TEST(LayerOrder, NoIncludeRunsUpTheOrder) {
    const std::vector<std::string> offenders = LayerFaults(NUBIVANE_SOURCE_DIR);
    EXPECT_TRUE(offenders.empty()) << "against the order of docs/architecture.md:" << Listed(offenders);
}

// A tree in a temporary folder, removed at the end.
class PlantedTree {
public:
    PlantedTree() {
        std::string name = (fs::temp_directory_path() / "layerorderXXXXXX").string();
        root_ = mkdtemp(name.data());
        Write("docs/architecture.md", "# Layers\n\n```layers\nplatform < foundation < astro | transfer < shell < app\n```\n");
        // Allowed: a window file reaching its own core, a lower window library and its
        // own window headers; a core file reaching below and beside itself.
        Write("src/shell/ui/w.cpp", "#include \"shell/b.h\"\n#include \"foundation/ui/x.h\"\n#include \"shell/ui/v.h\"\n");
        Write("src/shell/ui/w.h", "#pragma once\nclass QWidget;\nclass TMainForm : public QWidget {};\n"
                                  "void ShowMainForm(TMainForm& form);\n");
        Write("src/shell/b.h", "#pragma once\n#include \"astro/c.h\"\n#include \"transfer/d.h\"\n#include \"e.inc\"\n");
        Write("src/shell/b.cpp", "#include <QtCore/QString>\n#include <platform/p.h>\nint Term() { return CurrentTerm().x; }\n");
        Write("src/foundation/a.cpp", "#include <vector>\n#include \"platform/p.h\"\n// CurrentTerm() of the shell\n");
        Write("app/main.cpp", "#include \"shell/ui/w.h\"\nint main() { ShowMainForm(Form()); }\n");
    }
    ~PlantedTree() { fs::remove_all(root_); }
    void Write(const std::string& relative, const std::string& text) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }
    const fs::path& Root() const { return root_; }

private:
    fs::path root_;
};

TEST(LayerOrder, FindsAPlantedUpwardInclude) {
    {
        PlantedTree tree;
        EXPECT_EQ(LayerFaults(tree.Root()), std::vector<std::string>{});
    }
    const struct {
        const char* file;
        const char* text;
        const char* offender;
    } cases[] = {
        {"src/foundation/a.cpp", "#include <vector>\n  #  include \"shell/b.h\"\n", "src/foundation/a.cpp:2 -> shell/b.h"},
        {"src/astro/c.h", "#include \"transfer/d.h\"\n", "src/astro/c.h:1 -> transfer/d.h"},
        {"src/shell/b.h", "#include \"shell/ui/w.h\"\n", "src/shell/b.h:1 -> shell/ui/w.h"},
        {"src/transfer/ui/t.cpp", "#include \"shell/b.h\"\n", "src/transfer/ui/t.cpp:1 -> shell/b.h"},
        {"src/shell/b.h", "#include \"support/test_support.h\"\n", "src/shell/b.h:1 -> support/test_support.h"},
        {"src/settings/s.cpp", "\n", "src/settings: a library the order does not name"},
        {"src/foundation/a.cpp", "#include <vector>\n#include <shell/b.h>\n", "src/foundation/a.cpp:2 -> shell/b.h"},
        {"src/shell/b.h", "#include <shell/ui/w.h>\n", "src/shell/b.h:1 -> shell/ui/w.h"},
        {"src/shell/b.cpp", "void Ask() {\n    ShowMainForm(Form());\n}\n", "src/shell/b.cpp:2 -> ui ShowMainForm"},
        {"src/astro/c.cpp", "double When() {\n    return CurrentTerm().TermDateTime;\n}\n",
         "src/astro/c.cpp:2 -> CurrentTerm()"},
        {"src/transfer/ui/t.cpp", "auto& t = CurrentTerm();\n", "src/transfer/ui/t.cpp:1 -> CurrentTerm()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offender);
        PlantedTree tree;
        tree.Write(c.file, c.text);
        EXPECT_EQ(LayerFaults(tree.Root()), std::vector<std::string>{c.offender});
    }
}

}  // namespace
