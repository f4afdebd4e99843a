#include "platform/serialize/Prefab.h"

#include "platform/serialize/ContentFaults.h"

namespace spool {

Prefab::Prefab(std::string assetName, std::unique_ptr<GameObject> root) : root_(std::move(root)) {
    name = std::move(assetName);
}

Prefab::Prefab(std::string assetName, Loader loader) : loader_(std::move(loader)) {
    name = std::move(assetName);
}

const std::string& Prefab::Load() const {
    if (root_ || loading_) return error_;
    loading_ = true;
    LoadResult result = loader_();
    loading_ = false;
    loader_ = nullptr;  // read once: a file that failed stays failed, and is reported once
    if (root_) return error_;  // a reader that asked for this very root meanwhile got the fault
    if (result.ok() && result.roots.size() == 1) {
        root_ = std::move(result.roots.front());
        return error_;
    }
    error_ = result.ok() ? name + ": the prefab file gave no single root" : result.error;
    root_ = GameObject::CreateDetached(name);
    ContentFaults::Report(error_);
    return error_;
}

GameObject& Prefab::root() const {
    Load();
    if (!root_) {
        // Only a template whose own file names it while it is being read gets here.
        error_ = name + ": the prefab names itself while it is being read";
        root_ = GameObject::CreateDetached(name);
        ContentFaults::Report(error_);
    }
    return *root_;
}

}  // namespace spool
