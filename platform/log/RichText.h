#pragma once
// Rich-text tags in log lines: <color=red>…</color>, <color=#RRGGBB>…</color>, <b>, <i>.
#include <string>
#include <string_view>

namespace spool {

/// Turns the colour and style tags of a log line into terminal colours or removes them.
class RichText {
public:
    /// The text with colour tags replaced by ANSI escape codes and <b>/<i> removed; an unknown
    /// colour is removed without colouring; text that is no recognised tag stays as it is.
    static std::string ToAnsi(std::string_view text);
    /// The text with every recognised tag removed and no escape codes.
    static std::string Strip(std::string_view text);

private:
    static std::string Render(std::string_view text, bool withColour);
};

}  // namespace spool
