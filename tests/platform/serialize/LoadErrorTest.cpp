// Faulty files: one message naming the file, the object path and the field; nothing built.
#include "platform/core/Scene.h"
#include "platform/serialize/SceneReader.h"
#include "tests/platform/serialize/SerializeTestSupport.h"

namespace spool::testing {
namespace {

class LoadErrorTest : public SerializeTest {};

/// A scene whose object "Red/Root" carries `components` (a JSON array text).
std::string RedRoot(const std::string& components) {
    // Blue is faultless and comes first, so its AwakeWitness would give away a reader that built
    // and woke objects as it went. The argument is pasted in as raw text and may run past the
    // array: passing [], "colour": 1 adds a key to Root itself. Root's id of 1 is what the
    // duplicate id case collides with.
    return R"({"objects": [{"name": "Blue", "components": [{"type": "AwakeWitness"}]},
                          {"name": "Red", "children": [{"name": "Root", "id": 1, "components": )" +
           components + "}]}]}";
}

// The fault is a label printed when a check fails; the error is the complete expected message, not
// a part of it.
struct BadFile {
    const char* fault;
    std::string text;
    std::string error;
};

// The messages are compared in full, so changing their wording, the way values are quoted or how a
// path is written means changing this table.
TEST_F(LoadErrorTest, EachFaultIsOneMessageWithFileObjectAndField) {
    // The path is given twice, by index for finding the place in the file and by object names for
    // the reader. Field paths are appended straight to it, as in .components[0].length.
    const std::string at = R"(levels/l07.json: objects[1].children[0] ("Red/Root"))";
    // The stage that finds a fault decides the form of its message. 1e999 does not fit a double,
    // so parsing fails and no object is named; -1e300 does fit, so it fails later, at the float
    // field, with its full path. In the same way 3000000000 is a valid JSON integer that is beyond
    // the largest int, 2147483647. Long text is cut to 57 characters plus "...", 60 in all, for
    // names, values and field names alike. The syntax error counts lines and columns from 1: after
    // three spaces, "tag" and a space, the 3 stands in column 10.
    const BadFile cases[] = {
        {"wrong JSON type", RedRoot(R"([{"type": "Counter"}, {"type": "Counter", "length": "3"}])"),
         at + R"(.components[1].length: expected an integer, got "3")"},
        {"fraction for an integer", RedRoot(R"([{"type": "Counter", "length": 2.5}])"),
         at + ".components[0].length: expected an integer, got 2.5"},
        {"integer out of range", RedRoot(R"([{"type": "Counter", "length": 3000000000}])"),
         at + ".components[0].length: the integer 3000000000 is out of range [-2147483648, 2147483647]"},
        {"unknown component type", RedRoot(R"([{"type": "Reeel"}])"),
         at +
             R"(.components[0].type: unknown component type "Reeel" (register it with ComponentTypes::Register))"},
        {"component without type", RedRoot(R"([{"length": 1}])"),
         at + ".components[0].type: missing; every component names its type"},
        {"unknown field", RedRoot(R"([{"type": "Counter", "lenght": 3}])"),
         at + R"(.components[0].lenght: unknown field; Counter has no field "lenght")"},
        {"unknown object key", RedRoot(R"([], "colour": 1)"),
         at + ".colour: unknown field; an object has name, tag, active, layer, position, euler, scale, id, "
              "components and children"},
        {"reference to a missing id", RedRoot(R"([{"type": "Probe", "peer": {"ref": 9}}])"),
         at + ".components[0].peer: no object or component in this file has id 9"},
        {"duplicate id", RedRoot(R"([{"type": "Probe", "id": 1}])"),
         at + R"(.components[0].id: id 1 is already used by objects[1].children[0] ("Red/Root").id)"},
        {"reference of the wrong component type",
         RedRoot(R"([{"type": "Counter", "id": 2}, {"type": "Probe", "peer": {"ref": 2}}])"),
         at + R"(.components[1].peer: expected the id of a Probe, got the id of a Counter on "Red/Root")"},
        {"component id for an object reference",
         RedRoot(R"([{"type": "Probe", "id": 2, "friendObject": {"ref": 2}}])"),
         at +
             R"(.components[0].friendObject: expected the id of an object, got the id of a Probe on "Red/Root")"},
        {"malformed reference", RedRoot(R"([{"type": "Probe", "peer": 2}])"),
         at + R"(.components[0].peer: expected a reference {"ref": id} or null, got 2)"},
        {"missing asset", RedRoot(R"([{"type": "Probe", "sample": "Gong"}])"),
         at + R"(.components[0].sample: no testing::Sample asset named "Gong")"},
        {"unknown enumeration value", RedRoot(R"([{"type": "Probe", "flavor": "Salty"}])"),
         at +
             R"(.components[0].flavor: expected a testing::Flavor (one of Plain, Sweet, Sour), got "Salty")"},
        {"array of the wrong length", RedRoot(R"([{"type": "Probe", "triple": [1, 2]}])"),
         at + ".components[0].triple: expected an array of 3 elements, got [1,2]"},
        {"vector of the wrong shape", RedRoot(R"([{"type": "Probe", "v3": [1, "y", 3]}])"),
         at + R"(.components[0].v3: expected [x, y, z], got [1,"y",3] (element 1 is not a number))"},
        {"bad colour", RedRoot(R"([{"type": "Probe", "tint": "#12345"}])"),
         at + R"(.components[0].tint: expected a colour "#RRGGBB" or "#RRGGBBAA", got "#12345")"},
        {"field of a nested record", RedRoot(R"([{"type": "Probe", "stops": [{}, {"at": true}]}])"),
         at + ".components[0].stops[1].at: expected a number, got true"},
        {"unknown field of a nested record", RedRoot(R"([{"type": "Probe", "single": {"att": 1}}])"),
         at + R"(.components[0].single.att: unknown field; testing::Stop has no field "att")"},
        {"element of a list of lists", RedRoot(R"([{"type": "Probe", "grid": [[1], [2, null]]}])"),
         at + ".components[0].grid[1][1]: expected a number, got null"},
        {"object name of the wrong type", R"({"objects": [{"name": 5}]})",
         "levels/l07.json: objects[0].name: expected a string, got 5"},
        {"not a scene", R"([1, 2])", R"(levels/l07.json: expected a scene {"objects": [...]}, got [1,2])"},
        {"objects not an array", R"({"objects": {}})",
         "levels/l07.json: objects: expected an array of objects, got an object"},
        {"key given twice",
         R"({"objects": [{"name": "Red", "components": [{"type": "Counter", "length": 1, "length": 2}]}]})",
         R"(levels/l07.json: malformed JSON: the key "length" appears twice in one object)"},
        {"number beyond a double", R"({"objects": [{"name": "Far", "position": [1e999, 0, 0]}]})",
         "levels/l07.json: malformed JSON: number overflow parsing '1e999'"},
        {"number beyond a float", RedRoot(R"([{"type": "Fader", "level": -1e300}])"),
         at + ".components[0].level: the number -1e+300 is too large for a float"},
        {"vector element beyond a float", RedRoot(R"([{"type": "Probe", "v3": [0, 4e38, 0]}])"),
         at + ".components[0].v3: expected [x, y, z], got [0,4e+38,0] (element 1 is too large for a float)"},
        {"duration that locks the game", RedRoot(R"([{"type": "Fader", "fadeDuration": 1e9}])"),
         at + ".components[0].fadeDuration: a duration from 0 to 60 seconds, got 1000000000.0"},
        {"pause that runs backwards", RedRoot(R"([{"type": "Fader", "holdPause": -0.5}])"),
         at + ".components[0].holdPause: a duration from 0 to 60 seconds, got -0.5"},
        {"nesting deeper than the limit", R"({"objects": [)" + std::string(300, '[') + std::string(300, ']') + "]}",
         "levels/l07.json: malformed JSON: nested deeper than 256 levels"},
        {"a huge value quoted in part", R"({"objects": [{"name": ")" + std::string(40000, 'x') + R"(", "tag": 3}]})",
         R"(levels/l07.json: objects[0] (")" + std::string(57, 'x') + R"(...").tag: expected a string, got 3)"},
        {"a huge unknown field named in part", RedRoot(R"([{"type": "Counter", ")" + std::string(5000, 'k') + R"(": 1}])"),
         at + ".components[0]." + std::string(57, 'k') + R"(...: unknown field; Counter has no field ")" +
             std::string(57, 'k') + R"(...")"},
        {"syntax error on a later line", "{\"objects\": [\n  {\"name\": \"Red\",\n   \"tag\" 3}]}",
         "levels/l07.json: malformed JSON: parse error at line 3, column 10: syntax error while parsing object "
         "separator - unexpected number literal; expected ':'"},
        {"truncated JSON", R"({"objects": [{"name": "Red")",
         "levels/l07.json: malformed JSON: parse error at line 1, column 28: syntax error while parsing "
         "object - "
         "unexpected end of input; expected '}'"},
    };
    // Baselines rather than zero, so that objects which already exist when the test begins do not
    // matter.
    const size_t liveBefore = Object::LiveCount();
    const size_t rootsBefore = rt.activeScene().roots().size();
    for (const BadFile& c : cases) {
        LoadResult r = SceneReader::ReadSceneText(c.text, "levels/l07.json");
        EXPECT_EQ(r.error, c.error) << c.fault;
        // A failed load hands back no roots, not even the faultless Blue that comes before the
        // fault.
        EXPECT_TRUE(r.roots.empty()) << c.fault;
        // Checked after each case, so a leak is reported against the fault that caused it. It also
        // catches objects that were built and then lost, which an empty roots list would not show.
        EXPECT_EQ(Object::LiveCount(), liveBefore) << c.fault << ": objects of a failed load survived";
    }
    // ReadSceneText only returns roots and leaves adding them to the caller, so the active scene
    // must be as it was.
    EXPECT_EQ(rt.activeScene().roots().size(), rootsBefore);
    // Nearly all the cases carry Blue's AwakeWitness, so an empty list means that none of these
    // loads got as far as waking an object.
    EXPECT_TRUE(AwakeWitness::Seen().empty());
}

// An operation and its argument are checked when the file is read, so a misspelled call fails the
// load instead of waiting for the control to be used.
TEST_F(LoadErrorTest, ControlBindingsAreCheckedAgainstTheRegisteredOperations) {
    // The path ends at the Probe's onTap field, where the binding is written, and not at the
    // Counter it targets. The part at fault, call or arg, follows after a colon instead of as a
    // further step of the path.
    const std::string at = R"(ui.json: objects[1].children[0] ("Red/Root").components[1].onTap)";
    // In the first three cases the target's type says which operations exist and what argument
    // each takes: Add wants an integer and Say a string. The last binding has no target to look
    // Press up on, so that is what gets reported, although the object does hold a Counter.
    const BadFile cases[] = {
        {"unknown operation",
         RedRoot(
             R"([{"type": "Counter", "id": 2}, {"type": "Probe", "onTap": {"target": {"ref": 2}, "call": "Prress"}}])"),
         at + R"(: call: Counter has no control "Prress")"},
        {"argument of the wrong kind",
         RedRoot(
             R"([{"type": "Counter", "id": 2}, {"type": "Probe", "onTap": {"target": {"ref": 2}, "call": "Add", "arg": "x"}}])"),
         at + ": arg: Counter.Add takes an integer, the binding gives a string"},
        {"missing argument",
         RedRoot(
             R"([{"type": "Counter", "id": 2}, {"type": "Probe", "onTap": {"target": {"ref": 2}, "call": "Say"}}])"),
         at + ": arg: Counter.Say takes a string, the binding gives no argument"},
        {"operation without target",
         RedRoot(R"([{"type": "Counter"}, {"type": "Probe", "onTap": {"call": "Press"}}])"),
         at + R"(: the binding to "Press" has no target)"},
    };
    for (const BadFile& c : cases) {
        LoadResult r = SceneReader::ReadSceneText(c.text, "ui.json");
        EXPECT_EQ(r.error, c.error) << c.fault;
        EXPECT_TRUE(r.roots.empty());
    }
}

// The value 0 is a proper integer, so reading the field succeeds and the component's own check
// turns it down. The path therefore stops at components[0], and the field name comes from the
// check's message.
TEST_F(LoadErrorTest, ComponentValidationFailsTheLoadWithItsPath) {
    LoadResult r =
        SceneReader::ReadSceneText(RedRoot(R"([{"type": "Checked", "every": 0}])"), "levels/l02.json");
    EXPECT_EQ(
        r.error,
        R"(levels/l02.json: objects[1].children[0] ("Red/Root").components[0]: every: must be at least 1, is 0)");
    EXPECT_TRUE(r.roots.empty());
    // The same scene with 5 loads, which ties the failure above to the value and not to the
    // Checked type or the surrounding text.
    EXPECT_TRUE(SceneReader::ReadSceneText(RedRoot(R"([{"type": "Checked", "every": 5}])"), "x").ok());
}

// The first argument is the path to open and the second is the name used in messages, so the error
// shows levels/l99.json and not the path that was tried.
TEST_F(LoadErrorTest, MissingFileAndPrefabFaultsNameTheFile) {
    LoadResult missing = SceneReader::ReadSceneFile("/nonexistent/spool/level.json", "levels/l99.json");
    EXPECT_EQ(missing.error, "levels/l99.json: cannot open the file");
    // A prefab file holds one object instead of an objects list, so its paths begin at root where
    // a scene's begin at objects[0]. The names still run from the top, giving Strip/Part.
    LoadResult prefab = SceneReader::ReadPrefabText(
        R"({"name": "Strip", "children": [{"name": "Part", "layer": "x"}]})", "parts/strip.prefab.json");
    EXPECT_EQ(
        prefab.error,
        R"(parts/strip.prefab.json: root.children[0] ("Strip/Part").layer: expected an integer, got "x")");
}

}  // namespace
}  // namespace spool::testing
