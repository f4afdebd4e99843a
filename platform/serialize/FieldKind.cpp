/*
 * Does the part of reading, writing and copying fields that needs no templates: FieldKind passes
 * in untyped pointers and a describe function. The record functions hand describe a different
 * Fields visitor for each job, a writer, a reader or a collector. The value readers check the JSON
 * type before converting and report through context.Fail, which they count on not to return. A
 * reference is only parsed to its id here; FieldKind queues it with AssignRef to receive its
 * target.
 */
#include "platform/serialize/FieldKind.h"

#include "platform/log/Log.h"
#include "platform/serialize/ComponentTypes.h"
#include "platform/serialize/FieldCollector.h"
#include "platform/serialize/JsonFieldReader.h"
#include "platform/serialize/JsonFieldWriter.h"

namespace spool::field_detail {

Json WriteRecord(void* record, void* defaults, DescribeFn describe, WriteContext& context) {
    Json out = Json::object();
    JsonFieldWriter writer(out, context);
    describe(record, writer);
    if (!defaults) return out;
    // The defaults are written the same way and compared as JSON, so field types need no equality
    // operator.
    Json plain = Json::object();
    JsonFieldWriter defaultWriter(plain, context);
    describe(defaults, defaultWriter);
    Json kept = Json::object();
    // With {"a": 1, "b": 2} against defaults {"a": 1, "b": 5}, only {"b": 2} is kept.
    for (auto& [key, value] : out.items())
        if (!plain.contains(key) || plain[key] != value) kept[key] = std::move(value);
    return kept;
}

void ReadRecord(const Json& json, void* record, DescribeFn describe, const std::string& typeLabel,
                ReadContext& context) {
    if (!json.is_object()) context.Fail("expected an object (" + typeLabel + "), got " + JsonText(json));
    JsonFieldReader reader(json, context);
    describe(record, reader);
    // Has to follow describe, since the field names are known only once it has listed them.
    reader.Finish(typeLabel);
}

void CopyRecord(void* target, void* original, DescribeFn describe, CopyContext& context) {
    std::vector<FieldCollector::Entry> from, to;
    FieldCollector collectFrom(from), collectTo(to);
    describe(original, collectFrom);
    describe(target, collectTo);
    // Fields are paired by position, so with unequal counts nothing is copied at all.
    if (from.size() != to.size()) {
        Log::Error("Instantiate: a record described " + std::to_string(from.size()) +
                   " fields on the original and " + std::to_string(to.size()) +
                   " on the copy; describe must list the same fields every time");
        return;
    }
    // A pair whose ops differ is skipped, because the original's copy function must not be applied
    // to another kind of field.
    for (size_t i = 0; i < from.size(); ++i)
        if (from[i].field.ops == to[i].field.ops)
            from[i].field.ops->copy(to[i].field.value, from[i].field.value, context);
}

long long ReadInteger(const Json& json, long long lowest, long long highest, ReadContext& context) {
    // Tested before the signed read: 18446744073709551615 would turn into -1 as a long long and
    // pass the range check of an int field. The cast of highest requires it to be non-negative.
    if (json.is_number_unsigned() && json.get<unsigned long long>() > (unsigned long long)highest)
        context.Fail("the integer " + json.dump() + " is out of range [" + std::to_string(lowest) + ", " +
                     std::to_string(highest) + "]");
    if (!json.is_number_integer()) context.Fail("expected an integer, got " + JsonText(json));
    long long value = json.get<long long>();
    if (value < lowest || value > highest)
        context.Fail("the integer " + json.dump() + " is out of range [" + std::to_string(lowest) + ", " +
                     std::to_string(highest) + "]");
    return value;
}

bool ReadBool(const Json& json, ReadContext& context) {
    if (!json.is_boolean()) context.Fail("expected true or false, got " + JsonText(json));
    return json.get<bool>();
}

std::string ReadString(const Json& json, ReadContext& context) {
    if (!json.is_string()) context.Fail("expected a string, got " + JsonText(json));
    return json.get<std::string>();
}

float ReadNumber(const Json& json, ReadContext& context) {
    if (!json.is_number()) context.Fail("expected a number, got " + JsonText(json));
    // A JSON number is held as a double, and one such as 1e39 has no finite float form.
    if (!FitsFloat(json)) context.Fail("the number " + JsonText(json) + " is too large for a float");
    return json.get<float>();
}

std::string IndexStep(size_t i) {
    std::string step("[");
    step += std::to_string(i);
    step += ']';
    return step;
}

std::optional<int> ReadRefId(const Json& json, ReadContext& context) {
    if (json.is_null()) return std::nullopt;
    const char* shape = "expected a reference {\"ref\": id} or null, got ";
    // Exactly one key is allowed, so {"ref": 4, "x": 1} is refused. The contains test also
    // protects the lookup below, as operator[] on a const object requires the key to exist.
    if (!json.is_object() || json.size() != 1 || !json.contains("ref")) context.Fail(shape + JsonText(json));
    const Json& id = json["ref"];
    if (!id.is_number_integer()) context.Fail(std::string(shape) + json.dump());
    return int(ReadInteger(id, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), context));
}

std::string ComponentTypeLabel(const std::type_info& type) {
    auto name = ComponentTypes::NameOf(type);
    return name.empty() ? TypeName(type) : std::string(name);
}

std::string DescribeTarget(Object* target) {
    // Objects are named by path alone; for components, typeid on the dereferenced pointer gives
    // the most derived type, not Component.
    if (auto* object = dynamic_cast<GameObject*>(target))
        return "the object \"" + object->transform()->Path() + "\"";
    if (auto* component = dynamic_cast<Component*>(target))
        return "a " + ComponentTypeLabel(typeid(*component)) + " on \"" + component->transform()->Path() +
               "\"";
    return "an unknown object";
}

}  // namespace spool::field_detail
