/*
 * Turns object trees into JSON in one of two forms. A dump walks the tree once and writes
 * references as paths. A save walks it twice with the same ObjectWriter code: the survey pass
 * throws its JSON away and only gathers which targets are referred to and what would make the save
 * fail, then ids are handed out, then the second pass writes the result. What differs between the
 * passes is the RefWriter that field writers reach through the WriteContext, so both must visit
 * the same fields for the ids to fit.
 */
#include "platform/serialize/TreeWriter.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Transform.h"
#include "platform/serialize/ComponentTypes.h"
#include "platform/serialize/FieldCollector.h"

namespace spool {
namespace {

/// A Transform stands for its object in files.
const Object* Referable(const Object& target) {
    if (auto* t = dynamic_cast<const Transform*>(&target)) return t->gameObject();
    return &target;
}

std::string ComponentLabel(const Component& c) {
    auto name = ComponentTypes::NameOf(c);
    return c.transform()->Path() + " (" + std::string(name.empty() ? "unregistered type" : name) + ")";
}

/// First pass of a save: which targets need ids, and whether any lies outside the saved tree.
class TargetCollector final : public RefWriter {
public:
    explicit TargetCollector(const std::unordered_set<const Object*>& inside) : inside_(inside) {}
    Json Write(const Object& target) override {
        const Object* t = Referable(target);
        // Only the first outside reference is kept as the error; the walk goes on, and later ones
        // don't overwrite it.
        if (!inside_.count(t) && error.empty())
            error = where + ": refers to " + field_detail::DescribeTarget(const_cast<Object*>(t)) +
                    ", which is not among the saved objects; a file can only refer inside itself";
        targets.insert(t);
        return nullptr;
    }
    std::unordered_set<const Object*> targets;
    // Set by ObjectWriter before it writes each field, because Write sees only the target and
    // could not say which field holds the reference.
    std::string where;
    std::string error;

private:
    const std::unordered_set<const Object*>& inside_;
};

class IdWriter final : public RefWriter {
public:
    explicit IdWriter(const std::unordered_map<const Object*, int>& ids) : ids_(ids) {}
    // at() throws for a target without an id, so this writer may run only after a survey of the
    // same roots ended without an error and its targets were numbered.
    Json Write(const Object& target) override { return Json{{"ref", ids_.at(Referable(target))}}; }

private:
    const std::unordered_map<const Object*, int>& ids_;
};

class PathWriter final : public RefWriter {
public:
    Json Write(const Object& target) override {
        if (auto* go = dynamic_cast<const GameObject*>(&target)) return go->transform()->Path();
        auto& c = dynamic_cast<const Component&>(target);
        // A Transform gives the bare path, the same text as its GameObject; other components add
        // "#" and their type name.
        if (dynamic_cast<const Transform*>(&c)) return c.transform()->Path();
        auto name = ComponentTypes::NameOf(c);
        return c.transform()->Path() + "#" + std::string(name.empty() ? TypeName(typeid(c)) : name);
    }
};

template <class F>
void ForEachObject(std::span<const GameObject* const> roots, F&& f) {
    // The cast only serves to call ForEachInSubtree; the callbacks in this file read the objects
    // and don't change them.
    for (const GameObject* root : roots) const_cast<GameObject*>(root)->ForEachInSubtree(f);
}

/// Writes one object and its subtree.
class ObjectWriter {
public:
    ObjectWriter(TreeWriter::Form form, RefWriter& refs, const std::unordered_map<const Object*, int>* ids,
                 TargetCollector* collector)
        : form_(form), ids_(ids), collector_(collector) {
        context_.refs = &refs;
        context_.omitDefaults = form == TreeWriter::Form::Save;
    }

    Json WriteObject(const GameObject& object) {
        // A dump writes each key even at its neutral value, while a save skips those. An untouched
        // object "A" without extra components, children or references to it is saved as just
        // {"name": "A"}.
        const bool full = form_ == TreeWriter::Form::Dump;
        const Transform& t = *object.transform();
        Json out = Json::object();
        out["name"] = object.name;
        if (full || object.tag != "Untagged") out["tag"] = object.tag;
        if (full || !object.activeSelf()) out["active"] = object.activeSelf();
        if (full || object.layer != 0) out["layer"] = object.layer;
        if (full || t.localPosition() != Vector3(0)) out["position"] = ToJson(t.localPosition());
        Vector3 euler = FileEulerAngles(t.localRotation());
        // Compared after rounding, so a turn of 0.00001 degrees counts as zero and is left out of
        // a save.
        if (full || euler != Vector3(0)) out["euler"] = ToJson(euler);
        if (full || t.localScale() != Vector3(1)) out["scale"] = ToJson(t.localScale());
        WriteId(out, &object);
        Json components = Json::array();
        // The Transform is skipped here because position, euler and scale above already hold its
        // data.
        for (auto& c : object.components())
            if (c.get() != object.transform()) components.push_back(WriteComponent(*c));
        if (full || !components.empty()) out["components"] = std::move(components);
        Json children = Json::array();
        for (auto& child : object.children()) children.push_back(WriteObject(*child));
        if (full || !children.empty()) out["children"] = std::move(children);
        return out;
    }

    std::string error;

private:
    void WriteId(Json& out, const Object* target) {
        // No id map is given for a dump or for the survey pass, so neither writes ids.
        if (!ids_) return;
        auto it = ids_->find(target);
        if (it != ids_->end()) out["id"] = it->second;
    }

    Json WriteComponent(Component& c) {
        Json out = Json::object();
        // An unregistered type stops a save, since the type name could not be turned back into a
        // component; a dump falls back to the C++ type name.
        auto name = ComponentTypes::NameOf(c);
        if (name.empty() && form_ == TreeWriter::Form::Save && error.empty())
            error = ComponentLabel(c) + ": the component type is not registered, so it cannot be saved";
        out["type"] = name.empty() ? TypeName(typeid(c)) : std::string(name);
        WriteId(out, &c);
        if (form_ == TreeWriter::Form::Dump || !c.enabled()) out["enabled"] = c.enabled();

        std::vector<FieldCollector::Entry> fields, defaultFields;
        FieldCollector collect(fields);
        c.describe(collect);
        std::unique_ptr<Component> defaults;
        // A freshly created component of the same type supplies the defaults. Without one, as in a
        // dump, every described field is written.
        if (context_.omitDefaults && !name.empty()) defaults = ComponentTypes::Create(name);
        if (defaults) {
            FieldCollector collectDefaults(defaultFields);
            defaults->describe(collectDefaults);
        }
        for (size_t i = 0; i < fields.size(); ++i) {
            if (collector_) collector_->where = ComponentLabel(c) + "." + std::string(fields[i].name);
            Json value = fields[i].field.ops->write(fields[i].field.value, context_);
            // Fields are paired by position, which relies on describe() listing them in the same
            // order for both components; the ops check rejects pairs of different kinds. Equality
            // is judged on the written JSON, so a field at 5 whose default also writes as 5 is
            // left out.
            if (defaults && i < defaultFields.size() && defaultFields[i].field.ops == fields[i].field.ops &&
                defaultFields[i].field.ops->write(defaultFields[i].field.value, context_) == value)
                continue;
            out[std::string(fields[i].name)] = std::move(value);
        }
        return out;
    }

    TreeWriter::Form form_;
    WriteContext context_;
    const std::unordered_map<const Object*, int>* ids_;
    TargetCollector* collector_;
};

}  // namespace

Vector3 FileEulerAngles(const Quaternion& rotation) {
    Vector3 e = math::EulerAngles(rotation);
    for (int i = 0; i < 3; ++i) {
        double rounded = std::round(double(e[i]) * 10000.0) / 10000.0;
        // Rounding can land on a full turn: 359.99996 becomes 360.0, which is brought back to 0 so
        // that one angle doesn't have two spellings.
        if (rounded >= 360.0) rounded -= 360.0;
        e[i] = rounded == 0.0 ? 0.0f : float(rounded);  // also turns -0 into 0
    }
    return e;
}

Json TreeWriter::WriteObjects(std::span<const GameObject* const> roots, std::string& error) {
    Json out = Json::array();
    // A dump needs no survey because paths can name objects outside the roots; it leaves `error`
    // untouched.
    if (form_ == Form::Dump) {
        PathWriter paths;
        ObjectWriter writer(form_, paths, nullptr, nullptr);
        for (const GameObject* root : roots) out.push_back(writer.WriteObject(*root));
        return out;
    }
    std::unordered_set<const Object*> inside;
    ForEachObject(roots, [&](GameObject* o) {
        inside.insert(o);
        for (auto& c : o->components()) inside.insert(c.get());
    });
    TargetCollector collector(inside);
    ObjectWriter survey(form_, collector, nullptr, &collector);
    for (const GameObject* root : roots) survey.WriteObject(*root);
    // An unregistered type is reported ahead of an outside reference. On success this also clears
    // whatever `error` held before.
    error = !survey.error.empty() ? survey.error : collector.error;
    if (!error.empty()) return out;

    // Ids in tree order, objects before their components, only where something refers.
    std::unordered_map<const Object*, int> ids;
    int next = 1;
    ForEachObject(roots, [&](GameObject* o) {
        // The counter moves only for referenced targets, so if two objects out of ten are referred
        // to, they get 1 and 2 without gaps.
        if (collector.targets.count(o)) ids[o] = next++;
        for (auto& c : o->components())
            if (collector.targets.count(c.get())) ids[c.get()] = next++;
    });
    IdWriter idWriter(ids);
    ObjectWriter writer(form_, idWriter, &ids, nullptr);
    for (const GameObject* root : roots) out.push_back(writer.WriteObject(*root));
    return out;
}

}  // namespace spool
