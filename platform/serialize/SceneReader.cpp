/*
 * Turns JSON into detached object trees, or into one error and no objects. The file functions read
 * text and pass it to the text functions, which parse it and pass the JSON on to be built inside
 * Guarded, where a thrown fault becomes the result's error. Building walks the tree once and
 * gathers ids, references and checks; Settle works through them afterwards, so a reference may
 * point to something later in the file. The builder holds raw pointers into the trees, which must
 * therefore stay alive until Settle is done.
 */
#include "platform/serialize/SceneReader.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/core/Transform.h"
#include "platform/serialize/ComponentTypes.h"
#include "platform/serialize/ContentError.h"
#include "platform/serialize/FieldKind.h"
#include "platform/serialize/IValidated.h"
#include "platform/serialize/JsonFieldReader.h"
#include "platform/serialize/JsonParse.h"

namespace spool {
namespace {

// Must hold each key that the builder reads from an object: CheckObjectKeys refuses whatever is
// not listed here, so a new key needs an entry as well as a Read.
const std::vector<std::string_view> kObjectKeys = {"id",       "name",  "tag",   "active",     "layer",
                                                   "position", "euler", "scale", "components", "children"};

/// Builds the objects of one file and settles their references; throws ContentError.
class ObjectBuilder {
public:
    explicit ObjectBuilder(const LoadOptions& options) {
        context_.library = options.library;
        context_.findMissingAsset = options.findMissingAsset;
    }

    // Two paths go down the recursion: `jsonPath`, which stays free of names, and the path of
    // object names. For a second child "Line" of the first root "Level", `jsonPath` is
    // `objects[0].children[1]` and messages begin with `objects[0].children[1] ("Level/Line")`.
    std::unique_ptr<GameObject> BuildObject(const Json& json, const std::string& jsonPath,
                                            const std::string& parentPath) {
        context_.path = jsonPath;
        if (!json.is_object()) context_.Fail("expected an object, got " + JsonText(json));
        std::string name = "GameObject";
        // Read before the path shows the name, so a fault in the name itself is reported under the
        // bare JSON path.
        Read(json, "name", name);
        const std::string namePath = parentPath.empty() ? name : parentPath + "/" + name;
        // Messages name the object by a short excerpt of its path: a name may be any length.
        const std::string here = jsonPath + " (\"" + JsonParse::Excerpt(namePath) + "\")";
        context_.path = here;
        CheckObjectKeys(json);

        auto object = GameObject::CreateDetached(name);
        ReadObjectFields(json, *object);
        RegisterId(json, object.get());
        ReadComponents(json, *object, here);
        ReadChildren(json, *object, jsonPath, namePath);
        // Components and children have put their own paths here, so this object's path is set
        // again.
        context_.path = here;
        return object;
    }

    /// Fills every reference now that every id is known, then runs the checks.
    void Settle() {
        for (auto& pending : context_.refs) {
            // The stored path makes a fault name the place where the reference was written, not
            // where the walk over the file ended.
            context_.path = pending.path;
            auto it = ids_.find(pending.id);
            if (it == ids_.end())
                context_.Fail("no object or component in this file has id " + std::to_string(pending.id));
            std::string wrong = pending.assign(pending.slot, it->second.target);
            if (!wrong.empty()) context_.Fail(wrong);
        }
        for (auto& check : context_.checks) {
            context_.path = check.path;
            std::string problem = check.check();
            if (!problem.empty()) context_.Fail(problem);
        }
        // Validation comes last, when the references are filled and the separate checks have
        // passed, so a component is judged in its finished state.
        for (auto& [component, path] : validated_) {
            context_.path = path;
            std::string problem = component->Validate();
            if (!problem.empty()) context_.Fail(problem);
        }
    }

    ReadContext& context() { return context_; }

private:
    struct IdOwner {
        Object* target;
        std::string path;
    };

    // A missing key returns before `value` is touched, so whatever the caller put there serves as
    // the default. The scope adds the key to the path, such as `.scale`, and takes it off again
    // even when the read throws.
    template <class T>
    void Read(const Json& json, const char* key, T& value) {
        auto it = json.find(key);
        if (it == json.end()) return;
        ReadContext::Scope step(context_, std::string(".") + key);
        FieldKind<T>::Read(*it, value, context_);
    }

    void CheckObjectKeys(const Json& json) {
        for (const auto& [key, value] : json.items()) {
            if (std::find(kObjectKeys.begin(), kObjectKeys.end(), key) != kObjectKeys.end()) continue;
            ReadContext::Scope step(context_, "." + JsonParse::Excerpt(key));
            context_.Fail(
                "unknown field; an object has name, tag, active, layer, position, euler, scale, id, "
                "components and children");
        }
    }

    // `tag` and `layer` are read straight into the object and keep their values from
    // CreateDetached when left out. The pose and `active` go through locals holding the defaults
    // of the file format, and are set in either case.
    void ReadObjectFields(const Json& json, GameObject& object) {
        bool active = true;
        Vector3 position{0}, euler{0}, scale{1};
        Read(json, "tag", object.tag);
        Read(json, "layer", object.layer);
        Read(json, "active", active);
        Read(json, "position", position);
        Read(json, "euler", euler);
        Read(json, "scale", scale);
        object.SetActive(active);
        Transform& t = *object.transform();
        t.SetLocalPosition(position);
        t.SetLocalEulerAngles(euler);
        t.SetLocalScale(scale);
    }

    // Objects and components share one map, so an object and a component cannot both have id 7. A
    // target without an id is not entered, and no reference can reach it.
    void RegisterId(const Json& json, Object* target) {
        auto it = json.find("id");
        if (it == json.end()) return;
        ReadContext::Scope step(context_, ".id");
        int id = int(field_detail::ReadInteger(*it, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max(), context_));
        // `emplace` leaves an existing entry alone, so on a duplicate `known` still gives the path
        // of the first owner for the message.
        auto [known, fresh] = ids_.emplace(id, IdOwner{target, context_.path});
        if (!fresh) context_.Fail("id " + std::to_string(id) + " is already used by " + known->second.path);
    }

    void ReadComponents(const Json& json, GameObject& object, const std::string& here) {
        auto it = json.find("components");
        if (it == json.end()) return;
        if (!it->is_array()) {
            ReadContext::Scope step(context_, ".components");
            context_.Fail("expected an array of components, got " + JsonText(*it));
        }
        for (size_t i = 0; i < it->size(); ++i) {
            // Built anew from `here` each time; appending to the current path would turn the
            // second element into `.components[0].components[1]`.
            context_.path = here + ".components[" + std::to_string(i) + "]";
            ReadComponent((*it)[i], object);
        }
    }

    void ReadComponent(const Json& json, GameObject& object) {
        if (!json.is_object()) context_.Fail("expected a component object, got " + JsonText(json));
        std::string type;
        {
            // Ends with this block, so later faults in the component are reported without `.type`
            // in their path.
            ReadContext::Scope step(context_, ".type");
            auto it = json.find("type");
            if (it == json.end()) context_.Fail("missing; every component names its type");
            type = field_detail::ReadString(*it, context_);
            if (type == "Transform")
                context_.Fail("the Transform is given by the object's position, euler and scale");
        }
        auto made = ComponentTypes::Create(type);
        if (!made) {
            ReadContext::Scope step(context_, ".type");
            context_.Fail("unknown component type \"" + JsonParse::Excerpt(type) +
                          "\" (register it with ComponentTypes::Register)");
        }
        // The component joins its object before its fields are read. The id map and the validation
        // list keep this plain pointer until Settle.
        Component* component = object.AddComponent(std::move(made));
        RegisterId(json, component);
        bool enabled = true;
        Read(json, "enabled", enabled);
        component->SetEnabled(enabled);

        // These three keys are handled by this method and not by `describe`, so the reader is
        // given them up front. Finish has to follow `describe`, when the component has named its
        // fields.
        JsonFieldReader reader(json, context_, {"type", "id", "enabled"});
        component->describe(reader);
        reader.Finish(type);
        // Only noted here, with the path for messages: references may still be unfilled, so
        // Validate waits for Settle.
        if (auto* checked = dynamic_cast<const IValidated*>(component))
            validated_.push_back({checked, context_.path});
    }

    void ReadChildren(const Json& json, GameObject& object, const std::string& jsonPath,
                      const std::string& namePath) {
        auto it = json.find("children");
        if (it == json.end()) return;
        if (!it->is_array()) {
            ReadContext::Scope step(context_, ".children");
            context_.Fail("expected an array of objects, got " + JsonText(*it));
        }
        // Each child is complete with its own subtree before AddChild receives it. A fault further
        // down leaves this loop by exception, and the unique_ptrs destroy what was not yet
        // attached.
        for (size_t i = 0; i < it->size(); ++i)
            object.AddChild(
                BuildObject((*it)[i], jsonPath + ".children[" + std::to_string(i) + "]", namePath));
    }

    ReadContext context_;
    std::map<int, IdOwner> ids_;
    std::vector<std::pair<const IValidated*, std::string>> validated_;
};

// The added separator keeps the error from being empty even when the message is, so a failed load
// cannot pass for a good one in `ok()`.
std::string WithFile(std::string_view fileLabel, const std::string& message) {
    return std::string(fileLabel) + ": " + message;
}

/// Runs a build; any fault becomes the single error of the result and no object survives it.
template <class Build>
LoadResult Guarded(std::string_view fileLabel, const LoadOptions& options, Build build) {
    LoadResult result;
    try {
        ObjectBuilder builder(options);
        build(builder, result.roots);
        // The roots are already in `result.roots`, which keeps alive the objects that the
        // builder's pointers refer to.
        builder.Settle();
    } catch (const ContentError& e) {
        // When the second object of a scene is faulty, the first is already in the list; clearing
        // it means that a failure comes without objects.
        result.roots.clear();
        result.error = WithFile(fileLabel, e.what());
    } catch (const std::exception& e) {
        // Other exceptions, such as std::bad_alloc, carry no JSON path, so the error gives just
        // the file and the exception's text.
        result.roots.clear();
        result.error = WithFile(fileLabel, std::string("cannot be loaded: ") + e.what());
    }
    return result;
}

std::string PathLabel(const std::filesystem::path& file, std::string_view label) {
    return label.empty() ? file.string() : std::string(label);
}

}  // namespace

// The context path is empty until something sets it, so a fault in the outer shape names just the
// file. An empty `objects` array is valid and gives no roots and no error.
LoadResult SceneReader::ReadScene(const Json& json, std::string_view fileLabel, const LoadOptions& options) {
    return Guarded(
        fileLabel, options, [&](ObjectBuilder& builder, std::vector<std::unique_ptr<GameObject>>& roots) {
            auto& context = builder.context();
            if (!json.is_object() || !json.contains("objects"))
                context.Fail("expected a scene {\"objects\": [...]}, got " + JsonText(json));
            for (const auto& [key, value] : json.items())
                if (key != "objects")
                    context.Fail("unknown field \"" + JsonParse::Excerpt(key) + "\"; a scene file holds only \"objects\"");
            // Relies on the `contains` check above, because looking up a key in a const value does
            // not add a missing one.
            const Json& objects = json["objects"];
            if (!objects.is_array()) {
                ReadContext::Scope step(context, "objects");
                context.Fail("expected an array of objects, got " + JsonText(objects));
            }
            for (size_t i = 0; i < objects.size(); ++i)
                roots.push_back(builder.BuildObject(objects[i], "objects[" + std::to_string(i) + "]", ""));
        });
}

// Success means exactly one root, which is why the eager loader in PrefabLibrary can take
// `roots.front()` without counting.
LoadResult SceneReader::ReadPrefab(const Json& json, std::string_view fileLabel, const LoadOptions& options) {
    return Guarded(fileLabel, options,
                   [&](ObjectBuilder& builder, std::vector<std::unique_ptr<GameObject>>& roots) {
                       roots.push_back(builder.BuildObject(json, "root", ""));
                   });
}

bool SceneReader::Parse(std::string_view text, std::string_view fileLabel, Json& out, std::string& error) {
    return JsonParse::Parse(text, fileLabel, out, error);
}

bool SceneReader::ReadText(const std::filesystem::path& file, std::string_view label, std::string& out,
                           std::string& error) {
    // Binary mode hands the bytes to the parser as stored, without newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = WithFile(PathLabel(file, label), "cannot open the file");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = WithFile(PathLabel(file, label), "cannot read the file");
        return false;
    }
    out = text.str();
    return true;
}

LoadResult SceneReader::ReadSceneText(std::string_view text, std::string_view fileLabel,
                                      const LoadOptions& options) {
    Json json;
    // Has no roots and receives the parser's error, so it can be returned as it stands.
    LoadResult failed;
    if (!Parse(text, fileLabel, json, failed.error)) return failed;
    return ReadScene(json, fileLabel, options);
}

LoadResult SceneReader::ReadPrefabText(std::string_view text, std::string_view fileLabel,
                                       const LoadOptions& options) {
    Json json;
    LoadResult failed;
    if (!Parse(text, fileLabel, json, failed.error)) return failed;
    return ReadPrefab(json, fileLabel, options);
}

// PathLabel is applied the same way for reading and for parsing, so faults at each stage name the
// file alike: by its label, or by its path when the label is empty.
LoadResult SceneReader::ReadSceneFile(const std::filesystem::path& file, std::string_view label,
                                      const LoadOptions& options) {
    std::string text;
    LoadResult failed;
    if (!ReadText(file, label, text, failed.error)) return failed;
    return ReadSceneText(text, PathLabel(file, label), options);
}

LoadResult SceneReader::ReadPrefabFile(const std::filesystem::path& file, std::string_view label,
                                       const LoadOptions& options) {
    std::string text;
    LoadResult failed;
    if (!ReadText(file, label, text, failed.error)) return failed;
    return ReadPrefabText(text, PathLabel(file, label), options);
}

}  // namespace spool
