#include "platform/serialize/JsonParse.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_set>
#include <vector>

namespace spool {
namespace {

// The library's message without its "[json.exception.parse_error.101] " prefix.
std::string LibraryMessage(const std::exception& e) {
    std::string what = e.what();
    const auto bracket = what.find("] ");
    if (what.rfind("[json.exception", 0) == 0 && bracket != std::string::npos) what.erase(0, bracket + 2);
    return JsonParse::Excerpt(what, 200);
}

// A first pass over the text that builds nothing: it refuses syntax errors, numbers out of range,
// nesting deeper than the limit and keys given twice in one object (which would silently lose one
// of the values). Only a text it accepts is then parsed into a value. (Checking while the value
// is built, through the library's parse callback, takes time quadratic in the length of an array.)
class Precheck {
public:
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(nlohmann::json::number_integer_t) { return true; }
    bool number_unsigned(nlohmann::json::number_unsigned_t) { return true; }
    bool number_float(nlohmann::json::number_float_t, const std::string&) { return true; }
    bool string(std::string&) { return true; }
    bool binary(nlohmann::json::binary_t&) { return true; }
    bool start_object(std::size_t) {
        openObjects.emplace_back();
        return Open();
    }
    bool key(std::string& key) {
        if (!openObjects.back().insert(key).second) {
            error = "the key \"" + JsonParse::Excerpt(key) + "\" appears twice in one object";
            return false;
        }
        return true;
    }
    bool end_object() {
        openObjects.pop_back();
        --depth;
        return true;
    }
    bool start_array(std::size_t) { return Open(); }
    bool end_array() {
        --depth;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) {
        error = LibraryMessage(e);
        return false;
    }

    std::string error;

private:
    bool Open() {
        if (++depth <= JsonParse::kMaxDepth) return true;
        error = "nested deeper than " + std::to_string(JsonParse::kMaxDepth) + " levels";
        return false;
    }
    int depth = 0;
    std::vector<std::unordered_set<std::string>> openObjects;
};

template <typename JsonType>
bool ParseAny(std::string_view text, std::string_view fileLabel, JsonType& out, std::string& error) {
    const std::string file(fileLabel);
    out = JsonType();
    try {
        Precheck check;
        if (!nlohmann::json::sax_parse(text, &check)) {
            error = file + ": malformed JSON: " + check.error;
            return false;
        }
        out = JsonType::parse(text);
        return true;
    } catch (const std::exception& e) {
        error = file + ": malformed JSON: " + LibraryMessage(e);
    }
    out = JsonType();
    return false;
}

}  // namespace

bool JsonParse::Parse(std::string_view text, std::string_view fileLabel, Json& out, std::string& error) {
    return ParseAny(text, fileLabel, out, error);
}

bool JsonParse::Parse(std::string_view text, std::string_view fileLabel, nlohmann::json& out,
                      std::string& error) {
    return ParseAny(text, fileLabel, out, error);
}

bool JsonParse::ParseFile(const std::string& path, std::string_view label, nlohmann::json& out,
                          std::string& error) {
    const std::string name = label.empty() ? path : std::string(label);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = name + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = name + ": cannot be read";
        return false;
    }
    return Parse(text.str(), name, out, error);
}

std::string JsonParse::Excerpt(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    return std::string(text.substr(0, limit > 3 ? limit - 3 : 0)) + "...";
}

}  // namespace spool
