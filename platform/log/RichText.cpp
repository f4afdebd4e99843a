/*
 * Scans a log line once from left to right, copying plain characters and consuming the tags it
 * recognises. Open colours sit on a stack, so a closing tag brings back the colour around it. Both
 * public calls share this pass and differ only in whether escape codes are written. A code is
 * emitted when the effective colour changes, not for each tag.
 */
#include "platform/log/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <vector>

namespace spool {
namespace {

constexpr std::string_view kReset = "\x1b[0m";

struct NamedColour {
    std::string_view name;
    std::string_view ansi;
};

// Names must be lower case here, because ColourCode lowers the tag's value before comparing.
constexpr std::array<NamedColour, 10> kNamedColours{{
    {"red", "\x1b[31m"},
    {"orange", "\x1b[38;5;208m"},
    {"yellow", "\x1b[33m"},
    {"green", "\x1b[32m"},
    {"blue", "\x1b[34m"},
    {"cyan", "\x1b[36m"},
    {"magenta", "\x1b[35m"},
    {"white", "\x1b[37m"},
    {"grey", "\x1b[90m"},
    {"gray", "\x1b[90m"},
}};

enum class TagKind { OpenColour, CloseColour, Style };

struct Tag {
    TagKind kind = TagKind::Style;
    std::string ansi;  // empty for an unknown colour: the tag goes, the colour stays as it was
    size_t length = 0;
};

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
    return -1;
}

// "#RRGGBB" (or "#RRGGBBAA", whose alpha a terminal cannot show) as a 24-bit colour code.
std::optional<std::string> HexColourCode(std::string_view value) {
    if (value.size() != 7 && value.size() != 9) return std::nullopt;
    if (value[0] != '#') return std::nullopt;
    std::array<int, 3> channels{};
    for (size_t i = 0; i < channels.size(); ++i) {
        const int high = HexDigit(value[1 + 2 * i]);
        const int low = HexDigit(value[2 + 2 * i]);
        if (high < 0 || low < 0) return std::nullopt;
        // Two hex digits make one channel: "#FF8000" gives 255, 128 and 0, hence the code
        // "38;2;255;128;0".
        channels[i] = high * 16 + low;
    }
    // The alpha digits are not used, but they must still be hex for the value to count as a
    // colour.
    if (value.size() == 9 && (HexDigit(value[7]) < 0 || HexDigit(value[8]) < 0)) return std::nullopt;
    return "\x1b[38;2;" + std::to_string(channels[0]) + ";" + std::to_string(channels[1]) + ";" +
           std::to_string(channels[2]) + "m";
}

std::string ColourCode(std::string_view value) {
    const std::string lower = Lower(value);
    for (const NamedColour& colour : kNamedColours) {
        if (colour.name == lower) return std::string(colour.ansi);
    }
    return HexColourCode(value).value_or("");
}

// The tag starting at text[0] == '<', or nothing when the text there is no tag we know.
std::optional<Tag> ParseTag(std::string_view text) {
    const size_t close = text.find('>');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view inner = text.substr(1, close - 1);
    const size_t length = close + 1;
    const std::string lower = Lower(inner);
    if (lower == "/color") return Tag{TagKind::CloseColour, "", length};
    if (lower == "b" || lower == "/b" || lower == "i" || lower == "/i")
        return Tag{TagKind::Style, "", length};
    constexpr std::string_view kOpen = "color=";
    // A tag with nothing after the equals sign is not recognised and stays in the text.
    if (lower.starts_with(kOpen) && inner.size() > kOpen.size()) {
        return Tag{TagKind::OpenColour, ColourCode(inner.substr(kOpen.size())), length};
    }
    return std::nullopt;
}

// The colour in force: the innermost open tag that named a known colour.
std::string_view CurrentColour(const std::vector<std::string>& open) {
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (!it->empty()) return *it;
    }
    return {};
}

}  // namespace

std::string RichText::ToAnsi(std::string_view text) {
    return Render(text, true);
}

std::string RichText::Strip(std::string_view text) {
    return Render(text, false);
}

std::string RichText::Render(std::string_view text, bool withColour) {
    std::string out;
    out.reserve(text.size() + 16);
    std::vector<std::string> open;
    std::string shown;  // the colour the terminal currently prints in
    size_t i = 0;
    while (i < text.size()) {
        const std::optional<Tag> tag = text[i] == '<' ? ParseTag(text.substr(i)) : std::nullopt;
        if (!tag) {
            // Only the '<' is copied when no tag starts here, so scanning resumes right behind it:
            // in "<3 <b>x" the first '<' stays and the later <b> is still found.
            out += text[i++];
            continue;
        }
        i += tag->length;
        // An unknown colour is pushed too, as an empty string, so that its closing tag pops its
        // own entry and not the colour around it.
        if (tag->kind == TagKind::OpenColour) open.push_back(tag->ansi);
        // A closing tag without an open one is dropped from the output and changes nothing.
        if (tag->kind == TagKind::CloseColour && !open.empty()) open.pop_back();
        const std::string_view wanted = CurrentColour(open);
        if (!withColour || wanted == shown) continue;
        // With blue nested in red, closing blue writes the red code again; the reset is written
        // once no known colour is open.
        out += wanted.empty() ? kReset : wanted;
        // Copied because `wanted` may view a string in `open` that a later tag pops.
        shown = std::string(wanted);
    }
    // Ends a colour left unclosed, so it does not run into the next line. When stripping, `shown`
    // stays empty and no reset is added.
    if (!shown.empty()) out += kReset;
    return out;
}

}  // namespace spool
