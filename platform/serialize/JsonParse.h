#pragma once
// Parsing the JSON of content files so that no text can crash the game or exhaust its stack.
#include <string>
#include <string_view>

#include "platform/serialize/Json.h"

namespace spool {

/// Parses the text of one content file. Every failure of the JSON library (a syntax error, a
/// number too large for a double, invalid UTF-8) becomes one error line naming the file and,
/// for syntax errors, the line and column; a key given twice in one object and nesting deeper
/// than kMaxDepth are refused too. Copying, dumping and destroying a value are recursive, so the
/// depth is limited while parsing, before such a value exists.
class JsonParse {
public:
    /// Deeper than any content file needs, far below what the stack of a sanitized build takes.
    static constexpr int kMaxDepth = 256;

    /// Parses `text`; on failure returns false with `error` = "<fileLabel>: malformed JSON: ...".
    static bool Parse(std::string_view text, std::string_view fileLabel, Json& out, std::string& error);
    static bool Parse(std::string_view text, std::string_view fileLabel, nlohmann::json& out,
                      std::string& error);
    /// Reads and parses a whole file; errors name it `label`, or its path when no label is given.
    static bool ParseFile(const std::string& path, std::string_view label, nlohmann::json& out,
                          std::string& error);
    /// At most `limit` characters of `text`, cut with "..." (messages never quote a whole value).
    static std::string Excerpt(std::string_view text, size_t limit = 60);
};

}  // namespace spool
