/*
 * Turns a JSON array of prefab names into prefab pointers, in the order listed. It stops at the
 * first problem and returns a message that locates it; an empty string means success.
 */
#include "Scripts/TemplateList.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/serialize/JsonParse.h"
#include "platform/serialize/Prefab.h"

namespace spool {

std::string ReadTemplateList(const std::filesystem::path& file, const std::string& field,
                             const AssetLibrary& library, std::vector<std::shared_ptr<Prefab>>& out) {
    const std::string label = file.string();
    nlohmann::json json;
    if (std::string error; !JsonParse::ParseFile(file.string(), label, json, error)) return error;
    if (!json.is_object() || !json.contains(field) || !json[field].is_array())
        return label + ": " + field + ": expected an array of prefab names";
    // Results gather here and move to out only after the last entry resolves, so a failed read
    // leaves the caller's list untouched.
    std::vector<std::shared_ptr<Prefab>> found;
    for (size_t i = 0; i < json[field].size(); ++i) {
        const auto& entry = json[field][i];
        const std::string where = label + ": " + field + "[" + std::to_string(i) + "]";
        // Excerpt is applied to the offending value before it is quoted in the message.
        if (!entry.is_string()) return where + ": expected a prefab name, got " + JsonParse::Excerpt(entry.dump());
        auto prefab = library.Find<Prefab>(entry.get<std::string>());
        if (!prefab) return where + ": no prefab named \"" + JsonParse::Excerpt(entry.get<std::string>()) + "\"";
        found.push_back(std::move(prefab));
    }
    out = std::move(found);
    return {};
}

}  // namespace spool
