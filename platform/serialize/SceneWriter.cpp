/*
 * Saves object trees by having TreeWriter turn them into JSON, and puts text on disk in two steps:
 * a temporary file, then a rename over the target.
 */
#include "platform/serialize/SceneWriter.h"

#include <fstream>
#include <system_error>

#include "platform/serialize/TreeWriter.h"

namespace spool {

SaveResult SceneWriter::WriteScene(std::span<const GameObject* const> roots) {
    SaveResult result;
    Json objects = TreeWriter(TreeWriter::Form::Save).WriteObjects(roots, result.error);
    if (result.ok()) result.json = Json{{"objects", std::move(objects)}};
    return result;
}

SaveResult SceneWriter::WritePrefab(const GameObject& root) {
    SaveResult result;
    const GameObject* one[] = {&root};
    Json objects = TreeWriter(TreeWriter::Form::Save).WriteObjects(one, result.error);
    // One root went in, so the first element is the whole result; a prefab file holds that object
    // without the array.
    if (result.ok()) result.json = std::move(objects[0]);
    return result;
}

std::string SceneWriter::WriteFile(const Json& json, const std::filesystem::path& file) {
    return WriteTextFile(json.dump(2) + "\n", file);
}

std::string SceneWriter::WriteTextFile(const std::string& text, const std::filesystem::path& file) {
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return file.string() + ": cannot write the file";
        out << text;
        // Pushes out buffered text so that a failed write shows in the stream state tested next.
        out.flush();
        if (!out) return file.string() + ": writing failed (disk full?)";
    }
    // The block above has closed the stream by now; some systems refuse to rename an open file.
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return file.string() + ": cannot replace the file";
    }
    return {};
}

}  // namespace spool
