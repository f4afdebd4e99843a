#pragma once
// State of one file being read: where the reader is, references and checks still to settle.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Object.h"

namespace spool {

/// What value readers share while one file loads. References are settled after the whole file
/// is built (they may point forwards); checks run after that.
class ReadContext {
public:
    /// Stores `target` in the reference at `slot`; returns an error text when it is the wrong kind.
    using AssignRef = std::string (*)(void* slot, Object* target);
    /// A reference waiting for the object or component with file-local id `id`.
    struct PendingRef {
        int id;
        std::string path;
        void* slot;
        AssignRef assign;
    };
    /// A check of a value that needs its references (a control binding's operation).
    struct PendingCheck {
        std::string path;
        std::function<std::string()> check;
    };

    /// Appends a step to the path for as long as it lives.
    class Scope {
    public:
        Scope(ReadContext& context, std::string_view step) : context_(context), size_(context.path.size()) {
            context.path += step;
        }
        ~Scope() { context_.path.resize(size_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReadContext& context_;
        size_t size_;
    };

    /// Throws a ContentError naming the current path.
    [[noreturn]] void Fail(std::string_view message) const;

    /// JSON path of the value being read, with object names: `objects[3] ("Red/Root").components[1]`.
    std::string path;
    std::vector<PendingRef> refs;
    std::vector<PendingCheck> checks;
    /// Where assets are looked up by name (not owned).
    const AssetLibrary* library = &AssetLibrary::Global();
    /// Asked for an asset the library lacks (prefab files load each other this way); may be empty.
    std::function<std::shared_ptr<Asset>(std::type_index type, const std::string& name)> findMissingAsset;
};

}  // namespace spool
