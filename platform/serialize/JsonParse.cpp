#include "platform/serialize/JsonParse.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace spool {
namespace {

struct DuplicateKey {
    std::string key;
};
struct TooDeep {};

// The library's message without its "[json.exception.parse_error.101] " prefix.
std::string LibraryMessage(const nlohmann::json::exception& e) {
    std::string what = e.what();
    const auto bracket = what.find("] ");
    if (what.rfind("[json.exception", 0) == 0 && bracket != std::string::npos) what.erase(0, bracket + 2);
    return JsonParse::Excerpt(what, 200);
}

template <typename JsonType>
bool ParseAny(std::string_view text, std::string_view fileLabel, JsonType& out, std::string& error) {
    const std::string file(fileLabel);
    // A key given twice in one object would silently lose one of its values.
    std::vector<std::vector<std::string>> keysOfOpenObjects;
    auto watch = [&](int depth, nlohmann::json::parse_event_t event, JsonType& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if ((event == Event::object_start || event == Event::array_start) && depth >= JsonParse::kMaxDepth)
            throw TooDeep{};
        if (event == Event::object_start) keysOfOpenObjects.emplace_back();
        if (event == Event::object_end && !keysOfOpenObjects.empty()) keysOfOpenObjects.pop_back();
        if (event == Event::key && !keysOfOpenObjects.empty()) {
            auto& keys = keysOfOpenObjects.back();
            const auto& key = parsed.template get_ref<const std::string&>();
            if (std::find(keys.begin(), keys.end(), key) != keys.end()) throw DuplicateKey{key};
            keys.push_back(key);
        }
        return true;
    };
    try {
        out = JsonType::parse(text, watch);
        return true;
    } catch (const DuplicateKey& e) {
        error = file + ": malformed JSON: the key \"" + JsonParse::Excerpt(e.key) + "\" appears twice in one object";
    } catch (const TooDeep&) {
        error = file + ": malformed JSON: nested deeper than " + std::to_string(JsonParse::kMaxDepth) + " levels";
    } catch (const nlohmann::json::exception& e) {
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
