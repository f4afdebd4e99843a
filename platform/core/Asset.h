#pragma once
// Shared assets (meshes, materials, curves, clips, sprites, prefabs) and the library that
// finds them by name when scene files refer to them.
#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace spool {

/// Base of every asset; assets are shared through std::shared_ptr and named uniquely per type.
class Asset {
public:
    virtual ~Asset() = default;
    std::string name;
};

/// Assets by type and name. Scene files name assets; loading resolves them here.
class AssetLibrary {
public:
    /// The library of the running program.
    static AssetLibrary& Global();

    template <class T>
    void Add(std::shared_ptr<T> asset) {
        assets_[{std::type_index(typeid(T)), asset->name}] = std::move(asset);
    }
    /// The asset of type T named `name`, or nullptr.
    template <class T>
    std::shared_ptr<T> Find(const std::string& name) const {
        auto it = assets_.find({std::type_index(typeid(T)), name});
        return it == assets_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }
    void Clear() { assets_.clear(); }

private:
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> assets_;
};

}  // namespace spool
