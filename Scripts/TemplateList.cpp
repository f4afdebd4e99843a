#include "Scripts/TemplateList.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/serialize/Prefab.h"

namespace spool {

std::string ReadTemplateList(const std::filesystem::path& file, const std::string& field,
                             const AssetLibrary& library, std::vector<std::shared_ptr<Prefab>>& out) {
    const std::string label = file.string();
    std::ifstream in(file);
    if (!in) return label + ": cannot be read";
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded()) return label + ": not valid JSON";
    if (!json.is_object() || !json.contains(field) || !json[field].is_array())
        return label + ": " + field + ": expected an array of prefab names";
    std::vector<std::shared_ptr<Prefab>> found;
    for (size_t i = 0; i < json[field].size(); ++i) {
        const auto& entry = json[field][i];
        const std::string where = label + ": " + field + "[" + std::to_string(i) + "]";
        if (!entry.is_string()) return where + ": expected a prefab name, got " + entry.dump();
        auto prefab = library.Find<Prefab>(entry.get<std::string>());
        if (!prefab) return where + ": no prefab named \"" + entry.get<std::string>() + "\"";
        found.push_back(std::move(prefab));
    }
    out = std::move(found);
    return {};
}

}  // namespace spool
