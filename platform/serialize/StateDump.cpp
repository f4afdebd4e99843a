/*
 * Dumps object trees through TreeWriter's Dump form; Scene copies the runtime's roots into a list
 * of const pointers and hands that to Objects.
 */
#include "platform/serialize/StateDump.h"

#include "platform/core/Runtime.h"
#include "platform/serialize/TreeWriter.h"

namespace spool {

Json StateDump::Objects(std::span<const GameObject* const> roots) {
    std::string unused;  // the dump form has no failure
    return TreeWriter(TreeWriter::Form::Dump).WriteObjects(roots, unused);
}

Json StateDump::Scene(const Runtime& runtime) {
    std::vector<GameObject*> roots = runtime.RootObjects();
    std::vector<const GameObject*> view(roots.begin(), roots.end());
    return Objects(view);
}

}  // namespace spool
