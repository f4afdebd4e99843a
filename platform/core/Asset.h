#pragma once
// Shared assets (meshes, materials, curves, clips, sprites, prefabs) and the library that
// finds them by name when scene files refer to them.
#include <functional>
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
    /// The asset of type T named `name`, or nullptr. A name the library lacks is offered to
    /// the maker of its type, if one is set; what it makes is kept under that name.
    template <class T>
    std::shared_ptr<T> Find(const std::string& name) const {
        const std::pair<std::type_index, std::string> key{std::type_index(typeid(T)), name};
        auto it = assets_.find(key);
        if (it != assets_.end()) return std::static_pointer_cast<T>(it->second);
        auto maker = makers_.find(key.first);
        if (maker == makers_.end()) return nullptr;
        std::shared_ptr<Asset> made = maker->second(name);
        if (!made || made->name != name) return nullptr;
        assets_[key] = made;
        return std::static_pointer_cast<T>(made);
    }
    /// Sets the maker of assets of type T that no one added, for families of assets described
    /// by their names; it returns nullptr for a name it does not know.
    template <class T>
    void SetMaker(std::function<std::shared_ptr<T>(const std::string&)> maker) {
        makers_[std::type_index(typeid(T))] = [maker = std::move(maker)](const std::string& name) {
            return std::shared_ptr<Asset>(maker(name));
        };
    }
    void Clear() {
        assets_.clear();
        makers_.clear();
    }

private:
    // Made assets are kept by lookups, which callers see as reading the library.
    mutable std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> assets_;
    std::map<std::type_index, std::function<std::shared_ptr<Asset>(const std::string&)>> makers_;
};

}  // namespace spool
