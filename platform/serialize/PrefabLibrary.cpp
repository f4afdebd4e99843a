/*
 * Finds prefab files and puts them in an asset library, either read at once or left to be read on
 * first use. Both ways start by listing the folder into a map keyed by asset name. The eager way
 * then loads the map's entries one after another; when a file names a prefab the library lacks,
 * the reader calls back into the same loader, which reads that file first. The library is changed
 * only after the listing, and in the eager way the reading too, has succeeded.
 */
#include "platform/serialize/PrefabLibrary.h"

#include <map>
#include <vector>

#include "platform/serialize/Prefab.h"
#include "platform/serialize/SceneReader.h"

namespace spool {
namespace {

constexpr std::string_view kSuffix = ".prefab.json";

/// Lists the prefab files of one folder; loads them each once, the ones they name first, or
/// registers them to be read on first use.
class PrefabLoad {
public:
    PrefabLoad(const std::filesystem::path& folder, const AssetLibrary& library)
        : folder_(folder), library_(library) {}

    std::string Run() {
        if (std::string error = List(); !error.empty()) return error;
        for (auto& [name, file] : files_)
            if (!Load(name)) return error_;
        return {};
    }

    /// Finds every prefab file below the folder; a fault of the folder, or empty.
    std::string List() {
        std::error_code ec;
        if (!std::filesystem::is_directory(folder_, ec)) return folder_.string() + ": no such content folder";
        for (auto& entry : std::filesystem::recursive_directory_iterator(folder_, ec)) {
            std::string file = entry.path().filename().string();
            // The size test also refuses a file called just `.prefab.json`, which would give an
            // empty asset name.
            if (!entry.is_regular_file() || file.size() <= kSuffix.size() || !file.ends_with(kSuffix))
                continue;
            // `Ball.prefab.json` has 16 characters and the suffix 12, so the first 4, `Ball`,
            // become the name.
            std::string name = file.substr(0, file.size() - kSuffix.size());
            auto label = std::filesystem::relative(entry.path(), folder_).generic_string();
            // The key leaves out the subfolder, so `a/Ball.prefab.json` and `b/Ball.prefab.json`
            // clash; `emplace` keeps the first, whose label goes into the message.
            auto [it, fresh] = files_.emplace(name, File{entry.path(), label, nullptr, false});
            if (!fresh) return label + ": a prefab named \"" + name + "\" is already in " + it->second.label;
        }
        if (ec) return folder_.string() + ": cannot list the folder (" + ec.message() + ")";
        return {};
    }

    /// Adds every listed file to `library` as a prefab read on first use.
    void RegisterInto(AssetLibrary& library) {
        for (auto& [name, file] : files_) {
            LoadOptions options;
            options.library = &library;
            // The lambda copies the path, label and options because this PrefabLoad is gone by the
            // time a file is read. The options still point to `library`, which must outlive any
            // unread prefab.
            library.Add(std::make_shared<Prefab>(
                name, [path = file.path, label = file.label, options] {
                    return SceneReader::ReadPrefabFile(path, label, options);
                }));
        }
    }

    void MoveInto(AssetLibrary& library) {
        for (auto& [name, file] : files_)
            if (file.prefab) library.Add(std::move(file.prefab));
    }

private:
    struct File {
        std::filesystem::path path;
        std::string label;
        std::shared_ptr<Prefab> prefab;
        bool loading = false;
    };

    // Returns at once for a file that was already read as another's dependency. `loading` stays
    // true during the read so that Dependency can notice a cycle.
    bool Load(const std::string& name) {
        File& file = files_.at(name);
        if (file.prefab) return true;
        file.loading = true;
        LoadOptions options;
        options.library = &library_;
        options.findMissingAsset = [this](std::type_index type,
                                          const std::string& wanted) -> std::shared_ptr<Asset> {
            return type == typeid(Prefab) ? Dependency(wanted) : nullptr;
        };
        LoadResult result = SceneReader::ReadPrefabFile(file.path, file.label, options);
        file.loading = false;
        if (!result.ok()) {
            // The first fault recorded is kept, so a file that fails because of its dependency
            // does not hide the cause.
            if (error_.empty()) error_ = result.error;
            return false;
        }
        file.prefab = std::make_shared<Prefab>(name, std::move(result.roots.front()));
        return true;
    }

    std::shared_ptr<Asset> Dependency(const std::string& name) {
        auto it = files_.find(name);
        if (it == files_.end()) return nullptr;
        // If A names B and B names A, loading A leads to B, which asks for A while it is still
        // marked as loading.
        if (it->second.loading) {
            if (error_.empty()) error_ = it->second.label + ": prefabs name each other in a cycle";
            return nullptr;
        }
        return Load(name) ? it->second.prefab : nullptr;
    }

    std::filesystem::path folder_;
    const AssetLibrary& library_;
    std::map<std::string, File> files_;
    std::string error_;
};

}  // namespace

std::string PrefabLibrary::LoadAll(const std::filesystem::path& contentFolder, AssetLibrary& library) {
    PrefabLoad load(contentFolder, library);
    std::string error = load.Run();
    if (error.empty()) load.MoveInto(library);
    return error;
}

std::string PrefabLibrary::RegisterAll(const std::filesystem::path& contentFolder, AssetLibrary& library) {
    PrefabLoad load(contentFolder, library);
    std::string error = load.List();
    if (error.empty()) load.RegisterInto(library);
    return error;
}

}  // namespace spool
