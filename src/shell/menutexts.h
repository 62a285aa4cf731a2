#pragma once
// Captions and hints of the main window's menus and buttons: language text
// numbers for the translated ones, fixed labels for the rest.
#include <string>
#include <string_view>
#include <vector>

namespace nv {

enum class TextRole { Caption, Hint };

struct MenuText {
    const char* objectName;
    int text;  // language text number
    TextRole role;
};

struct FixedLabel {
    const char* objectName;
    const char* caption;
};

const std::vector<MenuText>& MenuTexts();
const std::vector<FixedLabel>& FixedLabels();
// Language text of a control in a role; 0 when it has none.
int MenuTextNumber(std::string_view objectName, TextRole role);

// Language text number of the "not available yet" message.
inline constexpr int kNotAvailableText = 393;
// The message for a control whose map is not built yet (cp1252).
std::string NotAvailableMessage(const std::string& caption);

}  // namespace nv
