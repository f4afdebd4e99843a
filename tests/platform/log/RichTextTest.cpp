/*
 * Runs one table through both conversions of rich text: RichText::ToAnsi, which turns colour tags
 * into terminal escape codes, and RichText::Strip, which removes them. Each row is checked against
 * both, so the two have to agree on what counts as a tag. Bold and italic tags vanish in both
 * results, while a size tag stays as text.
 */
#include "platform/log/RichText.h"

#include <gtest/gtest.h>

namespace spool {
namespace {

constexpr const char* kRed = "\x1b[31m";
constexpr const char* kOrange = "\x1b[38;5;208m";
constexpr const char* kBlue = "\x1b[34m";
constexpr const char* kReset = "\x1b[0m";

struct RichTextCase {
    const char* input;
    std::string ansi;
    std::string stripped;
};

// Fits a line with a single colour span only. Nested colours are spelled out in the table, because
// an inner close restores the outer code instead of resetting.
std::string Coloured(const char* code, const std::string& text) {
    return code + text + kReset;
}

class RichTextCases : public testing::TestWithParam<RichTextCase> {};

TEST_P(RichTextCases, TurnsTagsIntoTerminalColoursOrRemovesThem) {
    const RichTextCase& c = GetParam();
    // The default name of a parameterised test ends in a row index, so the input is printed to
    // identify the failing row.
    EXPECT_EQ(RichText::ToAnsi(c.input), c.ansi) << c.input;
    EXPECT_EQ(RichText::Strip(c.input), c.stripped) << c.input;
}

// Each pair of hex digits becomes one decimal component in either letter case, so #FF8000 gives
// 255;128;0; the short form #FFF counts as malformed. In the nested rows a close tag ends the
// innermost colour: after "b" red is written again, and only the last close writes the reset. An
// unknown inner colour still uses up its own close tag, otherwise the "c" after "nope" would lose
// its red.
INSTANTIATE_TEST_SUITE_P(
    Table, RichTextCases,
    testing::Values(
        RichTextCase{"plain text", "plain text", "plain text"},
        RichTextCase{"<color=red>Check Again</color>", Coloured(kRed, "Check Again"), "Check Again"},
        RichTextCase{"<color=orange>Try Move From Queue - 3</color>",
                     Coloured(kOrange, "Try Move From Queue - 3"), "Try Move From Queue - 3"},
        RichTextCase{"<color=yellow>y</color>", Coloured("\x1b[33m", "y"), "y"},
        RichTextCase{"<color=green>g</color>", Coloured("\x1b[32m", "g"), "g"},
        RichTextCase{"<color=blue>b</color>", Coloured(kBlue, "b"), "b"},
        RichTextCase{"<color=cyan>c</color>", Coloured("\x1b[36m", "c"), "c"},
        RichTextCase{"<color=magenta>m</color>", Coloured("\x1b[35m", "m"), "m"},
        RichTextCase{"<color=white>w</color>", Coloured("\x1b[37m", "w"), "w"},
        RichTextCase{"<color=grey>g</color>", Coloured("\x1b[90m", "g"), "g"},
        RichTextCase{"<color=#FF8000>hex</color>", Coloured("\x1b[38;2;255;128;0m", "hex"), "hex"},
        RichTextCase{"<color=#0a0B0c>mixed case</color>", Coloured("\x1b[38;2;10;11;12m", "mixed case"),
                     "mixed case"},
        // Unknown colours and malformed hex lose their tags but colour nothing.
        RichTextCase{"<color=chartreuse>x</color>", "x", "x"},
        RichTextCase{"<color=#GG0000>x</color>", "x", "x"}, RichTextCase{"<color=#FFF>x</color>", "x", "x"},
        RichTextCase{"<b>bold</b> and <i>italic</i>", "bold and italic", "bold and italic"},
        // The text after an inner colour returns to the outer one.
        RichTextCase{"<color=red>a<color=blue>b</color>c</color>d",
                     std::string(kRed) + "a" + kBlue + "b" + kRed + "c" + kReset + "d", "abcd"},
        RichTextCase{"<color=red>a<color=nope>b</color>c</color>", Coloured(kRed, "abc"), "abc"},
        // A line cut short still ends in the terminal's normal colour.
        RichTextCase{"<color=red>unclosed", Coloured(kRed, "unclosed"), "unclosed"},
        RichTextCase{"stray</color> close", "stray close", "stray close"},
        // Text that only looks like a tag is kept.
        RichTextCase{"a < b > c", "a < b > c", "a < b > c"},
        RichTextCase{"<size=20>big</size>", "<size=20>big</size>", "<size=20>big</size>"},
        RichTextCase{"<color=>x", "<color=>x", "<color=>x"},
        RichTextCase{"<color=red", "<color=red", "<color=red"}));

}  // namespace
}  // namespace spool
