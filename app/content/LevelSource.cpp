/*
 * Turns level JSON into a LevelSource and back, and finds the level files of a folder. Reading
 * runs from Read through Parse and Inner down to strips, towers and tutorial steps, and a field
 * path such as innerLevels[0].strips[2].left[1].turn grows with the descent. The first broken rule
 * throws a SourceFault, which Parse catches and turns into an error text and an empty result.
 * Strips are read before the towers and tutorial steps that refer to them by index and place name.
 * Write builds the text by hand, so a new field has to be added on both sides.
 */
#include "app/content/LevelSource.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace spool {

namespace {

using Json = nlohmann::json;

/// A fault in a source: the path to the field and what is wrong with it.
struct SourceFault {
    std::string field;
    std::string what;
};

// An empty `at` stands for the root object, so its keys appear as "challenge" and not
// ".challenge".
std::string Join(const std::string& at, const std::string& key) {
    return at.empty() ? key : at + "." + key;
}

std::string Index(const std::string& at, size_t i) {
    return at + "[" + std::to_string(i) + "]";
}

// Callers run this before they ask for required fields, so a misspelt key is reported under its
// own spelling instead of as the correct one missing.
void OnlyKeys(const Json& object, const std::string& at, std::initializer_list<const char*> keys) {
    const std::set<std::string> allowed(keys.begin(), keys.end());
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!allowed.count(it.key()))
            throw SourceFault{Join(at, it.key()), "not a field of this record (a typo?)"};
}

const Json& AnObject(const Json& value, const std::string& at) {
    if (!value.is_object()) throw SourceFault{at, "expected an object {...}"};
    return value;
}

// The pointer leads into the parsed document and is valid only while that lives. A key present
// with the value null is not absent: it is returned and then fails the caller's type check.
const Json* Optional(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const Json& Required(const Json& object, const std::string& at, const char* key) {
    const Json* value = Optional(object, key);
    if (!value) throw SourceFault{Join(at, key), "missing"};
    return *value;
}

// Bounds are inclusive. The test is on how the number is written: 3 passes, while 3.0 is stored as
// a floating-point value and is refused.
int Integer(const Json& value, const std::string& at, int lo, int hi) {
    if (!value.is_number_integer()) throw SourceFault{at, "expected a whole number"};
    // Read in a wide type so that the range is checked before narrowing to int. An unsigned value
    // too big for long long turns negative here, and the callers' lower bounds of 0 or 1 still
    // refuse it.
    const long long v = value.get<long long>();
    if (v < lo || v > hi)
        throw SourceFault{
            at, "must be " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " + std::to_string(v)};
    return static_cast<int>(v);
}

float Number(const Json& value, const std::string& at) {
    if (!value.is_number()) throw SourceFault{at, "expected a number"};
    const double v = value.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > 1e4) throw SourceFault{at, "must be a finite number below 10000"};
    return static_cast<float>(v);
}

// The source gives only x and y; z is set to 0, and StripText and TowerText leave it out again
// when writing.
Vector3 BoardPoint(const Json& value, const std::string& at) {
    if (!value.is_array() || value.size() != 2) throw SourceFault{at, "expected [x, y]"};
    return {Number(value[0], Index(at, 0)), Number(value[1], Index(at, 1)), 0};
}

// Both bounds are inclusive, and equal bounds ask for an exact count with a shorter message. Only
// the list and its size are checked here; the entries are left to the caller.
const Json& Array(const Json& value, const std::string& at, size_t atLeast, size_t atMost) {
    if (!value.is_array()) throw SourceFault{at, "expected a list [...]"};
    if (value.size() < atLeast || value.size() > atMost)
        throw SourceFault{at, atMost == atLeast
                                  ? "must hold " + std::to_string(atLeast) + " entries"
                                  : "must hold " + std::to_string(atLeast) + " to " + std::to_string(atMost) +
                                        " entries, has " + std::to_string(value.size())};
    return value;
}

// Tries the colours in turn against LineColorName, the function StripText writes with, so a
// written colour reads back. The match is exact, including upper and lower case.
LineColor Colour(const Json& value, const std::string& at) {
    if (!value.is_string()) throw SourceFault{at, "expected a colour name such as \"Red\""};
    const std::string name = value.get<std::string>();
    for (int c = 0; c < kLineColorCount; ++c)
        if (LineColorName(static_cast<LineColor>(c)) == name) return static_cast<LineColor>(c);
    throw SourceFault{at, "no strip colour is called \"" + name + "\""};
}

// A fold has two forms: a bare length such as 3, or an object such as {"length": 3, "turn": 30}.
// FoldText picks between the same two when writing.
FoldSpec Fold(const Json& value, const std::string& at) {
    FoldSpec fold;
    // Tests for any number, not just a whole one, so that 2.5 reaches Integer and is told
    // "expected a whole number" rather than "expected an object".
    if (value.is_number()) {
        fold.length = Integer(value, at, 1, LevelSources::kMaxLength);
        return fold;
    }
    AnObject(value, at);
    OnlyKeys(value, at, {"length", "turn"});
    fold.length = Integer(Required(value, at, "length"), Join(at, "length"), 1, LevelSources::kMaxLength);
    if (const Json* turn = Optional(value, "turn")) {
        fold.turn = Number(*turn, Join(at, "turn"));
        // The limit is exclusive on both sides: 89.5 and -89.5 pass, 90 and -90 do not. CheckStrip
        // in the assembler holds the same limit, so change the two together.
        if (!(std::fabs(fold.turn) < 90))
            throw SourceFault{Join(at, "turn"), "a crease turns less than 90 degrees"};
    }
    return fold;
}

// A missing side and an empty list both give no folds. The order of entries matters: entry 0
// becomes "right0" or "left0", the name that towers and tutorial steps use. CheckPlace reads a
// single digit, which suffices for at most two folds.
std::vector<FoldSpec> Side(const Json& strip, const std::string& at, const char* key) {
    std::vector<FoldSpec> folds;
    const Json* side = Optional(strip, key);
    if (!side) return folds;
    const std::string field = Join(at, key);
    Array(*side, field, 0, 2);
    for (size_t i = 0; i < side->size(); ++i) folds.push_back(Fold((*side)[i], Index(field, i)));
    return folds;
}

StripSpec Strip(const Json& value, const std::string& at) {
    AnObject(value, at);
    OnlyKeys(value, at, {"color", "centre", "right", "left", "position", "angle"});
    StripSpec strip;
    strip.color = Colour(Required(value, at, "color"), Join(at, "color"));
    strip.centre = Integer(Required(value, at, "centre"), Join(at, "centre"), 1, LevelSources::kMaxLength);
    strip.right = Side(value, at, "right");
    strip.left = Side(value, at, "left");
    strip.position = BoardPoint(Required(value, at, "position"), Join(at, "position"));
    if (const Json* angle = Optional(value, "angle")) strip.angle = Number(*angle, Join(at, "angle"));
    return strip;
}

/// "centre", "right0", "right1", "left0" or "left1", naming a part or hinge the strip has.
void CheckPlace(const std::string& name, const StripSpec& strip, const std::string& at) {
    if (name == "centre") return;
    for (const char* side : {"right", "left"}) {
        const std::string prefix = side;
        // The name must be the side plus exactly one character, so "right10" falls through to the
        // general message below.
        if (name.size() == prefix.size() + 1 && name.compare(0, prefix.size(), prefix) == 0) {
            const int fold = name.back() - '0';
            const auto& folds = prefix == "right" ? strip.right : strip.left;
            // With one fold on the right, "right0" gives 0 and passes, while "right1" gives 1 and
            // is refused. A character that is no digit also lands outside the range: in "rightx"
            // it gives 72.
            if (fold >= 0 && fold < static_cast<int>(folds.size())) return;
            throw SourceFault{at, "the strip has no fold \"" + name + "\""};
        }
    }
    throw SourceFault{
        at, "expected \"centre\", \"right0\", \"right1\", \"left0\" or \"left1\", got \"" + name + "\""};
}

TowerStripSpec TowerStrip(const Json& value, const std::string& at, const std::vector<StripSpec>& strips) {
    AnObject(value, at);
    OnlyKeys(value, at, {"strip", "hinge", "parts"});
    TowerStripSpec held;
    // Indices count from 0. Inner requires at least one strip, so the upper bound is never below
    // 0, and the lookup on the next line stays inside the list.
    held.strip =
        Integer(Required(value, at, "strip"), Join(at, "strip"), 0, static_cast<int>(strips.size()) - 1);
    const StripSpec& strip = strips[static_cast<size_t>(held.strip)];
    const Json& hinge = Required(value, at, "hinge");
    if (!hinge.is_string()) throw SourceFault{Join(at, "hinge"), "expected a name such as \"centre\""};
    held.hinge = hinge.get<std::string>();
    CheckPlace(held.hinge, strip, Join(at, "hinge"));
    const std::string partsAt = Join(at, "parts");
    // Five is the number of parts a full strip can have: the centre and two folds on either side.
    const Json& parts = Array(Required(value, at, "parts"), partsAt, 1, 5);
    // Drops whatever a new TowerStripSpec starts with, so that only the names from the source
    // remain.
    held.parts.clear();
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i].is_string()) throw SourceFault{Index(partsAt, i), "expected a part name"};
        held.parts.push_back(parts[i].get<std::string>());
        CheckPlace(held.parts.back(), strip, Index(partsAt, i));
    }
    return held;
}

TowerSpec Tower(const Json& value, const std::string& at, const std::vector<StripSpec>& strips) {
    AnObject(value, at);
    OnlyKeys(value, at, {"position", "strips"});
    TowerSpec tower;
    tower.position = BoardPoint(Required(value, at, "position"), Join(at, "position"));
    const std::string heldAt = Join(at, "strips");
    // Exactly two entries, which the comparison of strips[0] and strips[1] below relies on.
    const Json& held = Array(Required(value, at, "strips"), heldAt, 2, 2);
    for (size_t i = 0; i < held.size(); ++i)
        tower.strips.push_back(TowerStrip(held[i], Index(heldAt, i), strips));
    if (tower.strips[0].strip == tower.strips[1].strip)
        throw SourceFault{Join(Index(heldAt, 1), "strip"), "a strip cannot cross itself"};
    return tower;
}

TutorialStepSpec TutorialStep(const Json& value, const std::string& at, const std::vector<StripSpec>& strips) {
    AnObject(value, at);
    OnlyKeys(value, at, {"strip", "hinge"});
    TutorialStepSpec step;
    step.strip = Integer(Required(value, at, "strip"), Join(at, "strip"), 0, static_cast<int>(strips.size()) - 1);
    const Json& hinge = Required(value, at, "hinge");
    if (!hinge.is_string()) throw SourceFault{Join(at, "hinge"), "expected a name such as \"right0\""};
    step.hinge = hinge.get<std::string>();
    CheckPlace(step.hinge, strips[static_cast<size_t>(step.strip)], Join(at, "hinge"));
    return step;
}

InnerLevelSpec Inner(const Json& value, const std::string& at) {
    AnObject(value, at);
    OnlyKeys(value, at, {"moves", "strips", "towers", "tutorial"});
    InnerLevelSpec inner;
    inner.moves = Integer(Required(value, at, "moves"), Join(at, "moves"), 1, 999);
    const std::string stripsAt = Join(at, "strips");
    const Json& strips = Array(Required(value, at, "strips"), stripsAt, 1, 16);
    // Must come before towers and tutorial: their readers check strip indices and place names
    // against inner.strips, which has to be complete by then.
    for (size_t i = 0; i < strips.size(); ++i) inner.strips.push_back(Strip(strips[i], Index(stripsAt, i)));
    if (const Json* towers = Optional(value, "towers")) {
        const std::string towersAt = Join(at, "towers");
        Array(*towers, towersAt, 0, 8);
        for (size_t i = 0; i < towers->size(); ++i)
            inner.towers.push_back(Tower((*towers)[i], Index(towersAt, i), inner.strips));
    }
    if (const Json* steps = Optional(value, "tutorial")) {
        const std::string stepsAt = Join(at, "tutorial");
        Array(*steps, stepsAt, 0, 8);
        for (size_t i = 0; i < steps->size(); ++i)
            inner.tutorial.push_back(TutorialStep((*steps)[i], Index(stepsAt, i), inner.strips));
    }
    return inner;
}

// Gives the shortest text that reads back as the same float, so 0.1f becomes 0.1 and not
// 0.10000000149. to_chars adds no terminating zero, hence the string is built from the end
// pointer.
std::string Num(float v) {
    if (v == 0) return "0";  // no "-0"
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, v);
    return std::string(text, result.ptr);
}

std::string Quoted(const std::string& s) {
    return Json(s).dump();
}

std::string FoldText(const FoldSpec& fold) {
    if (fold.turn == 0) return std::to_string(fold.length);
    return "{\"length\": " + std::to_string(fold.length) + ", \"turn\": " + Num(fold.turn) + "}";
}

// The text starts with its own comma because StripText appends it after "centre". An empty side
// writes nothing, which Side reads back as no folds.
std::string SideText(const char* key, const std::vector<FoldSpec>& folds) {
    if (folds.empty()) return "";
    std::string text = ", \"" + std::string(key) + "\": [";
    for (size_t i = 0; i < folds.size(); ++i) text += (i ? ", " : "") + FoldText(folds[i]);
    return text + "]";
}

std::string StripText(const StripSpec& s) {
    std::string text =
        "{\"color\": " + Quoted(LineColorName(s.color)) + ", \"centre\": " + std::to_string(s.centre);
    text += SideText("left", s.left) + SideText("right", s.right);
    text += ", \"position\": [" + Num(s.position.x) + ", " + Num(s.position.y) + "]";
    if (s.angle != 0) text += ", \"angle\": " + Num(s.angle);
    return text + "}";
}

std::string PlacesText(const std::vector<std::string>& names) {
    std::string text = "[";
    for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + Quoted(names[i]);
    return text + "]";
}

std::string TowerText(const TowerSpec& t) {
    std::string text = "{\"position\": [" + Num(t.position.x) + ", " + Num(t.position.y) + "], \"strips\": [";
    for (size_t i = 0; i < t.strips.size(); ++i) {
        const TowerStripSpec& h = t.strips[i];
        text += (i ? ", " : "") + std::string("{\"strip\": ") + std::to_string(h.strip) +
                ", \"hinge\": " + Quoted(h.hinge) + ", \"parts\": " + PlacesText(h.parts) + "}";
    }
    return text + "]}";
}

std::string TutorialStepText(const TutorialStepSpec& step) {
    return "{\"strip\": " + std::to_string(step.strip) + ", \"hinge\": " + Quoted(step.hinge) + "}";
}

// Puts one item on a line, with a comma after all but the last, since JSON allows no trailing
// comma. An empty list would give an empty text, and Write leaves out towers and tutorial
// altogether in that case.
template <class T, class F>
std::string Lines(const std::vector<T>& items, const std::string& indent, F text) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i)
        out += indent + text(items[i]) + (i + 1 < items.size() ? ",\n" : "\n");
    return out;
}

}  // namespace

// `file` is not opened here; it supplies the level's name and the start of error messages. `error`
// is written only on failure.
std::optional<LevelSource> LevelSources::Parse(const std::string& text, const std::filesystem::path& file,
                                               std::string& error) {
    const std::string where = file.string();
    // The false turns off the library's exceptions, so malformed text comes back as a discarded
    // value to test for.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        error = where + ": not valid JSON";
        return std::nullopt;
    }
    // Only SourceFault is caught. The readers therefore check a value's type before calling get,
    // as a mismatch there would throw the library's own exception past this handler.
    try {
        AnObject(root, "level");
        OnlyKeys(root, "", {"challenge", "innerLevels"});
        LevelSource level;
        // The name comes from the file, so Level12.json gives "Level12". It is no field of the
        // JSON, and Write does not store it.
        level.name = file.stem().string();
        if (const Json* challenge = Optional(root, "challenge")) {
            if (!challenge->is_boolean()) throw SourceFault{"challenge", "expected true or false"};
            level.challenge = challenge->get<bool>();
        }
        const Json& inner = Array(Required(root, "", "innerLevels"), "innerLevels", 1, 16);
        for (size_t i = 0; i < inner.size(); ++i)
            level.innerLevels.push_back(Inner(inner[i], Index("innerLevels", i)));
        return level;
    } catch (const SourceFault& fault) {
        error = where + ": " + fault.field + ": " + fault.what;
        return std::nullopt;
    }
}

std::optional<LevelSource> LevelSources::Read(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file, error);
}

// The level's name is not in the result, so the caller has to keep it in the file name. Fields
// equal to their neutral value, such as a turn or angle of 0, are left out, while "challenge" is
// written either way.
std::string LevelSources::Write(const LevelSource& level) {
    std::string out = "{\n";
    out += "  \"challenge\": " + std::string(level.challenge ? "true" : "false") + ",\n";
    out += "  \"innerLevels\": [\n";
    for (size_t i = 0; i < level.innerLevels.size(); ++i) {
        const InnerLevelSpec& inner = level.innerLevels[i];
        out += "    {\n      \"moves\": " + std::to_string(inner.moves) + ",\n      \"strips\": [\n";
        out += Lines(inner.strips, "        ", StripText);
        out += "      ]";
        if (!inner.towers.empty())
            out += ",\n      \"towers\": [\n" + Lines(inner.towers, "        ", TowerText) + "      ]";
        if (!inner.tutorial.empty())
            out += ",\n      \"tutorial\": [\n" + Lines(inner.tutorial, "        ", TutorialStepText) + "      ]";
        out += "\n    }" + std::string(i + 1 < level.innerLevels.size() ? "," : "") + "\n";
    }
    out += "  ]\n}\n";
    return out;
}

std::vector<std::filesystem::path> LevelSources::List(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With the error code, a folder that cannot be opened yields an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const auto& p = entry.path();
        const std::string name = p.filename().string();
        auto numbered = [&](const std::string& prefix) {
            // Only the first character after the prefix has to be a digit: "Level12.json" passes,
            // "Levels.json" does not. The cast is needed because isdigit is undefined for negative
            // char values.
            return name.rfind(prefix, 0) == 0 && name.size() > prefix.size() &&
                   std::isdigit(static_cast<unsigned char>(name[prefix.size()]));
        };
        const bool levelName = numbered("Level") || numbered("Challenge");
        // The stem may not have an extension of its own, which keeps out names like
        // "Level1.old.json".
        if (levelName && p.extension() == ".json" && p.stem().extension().empty()) files.push_back(p);
    }
    // Regular levels first, then challenges, each in name order.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        const bool ca = a.filename().string().rfind("Challenge", 0) == 0;
        const bool cb = b.filename().string().rfind("Challenge", 0) == 0;
        // When just one of the two is a challenge, the result is true only if that is b, which
        // puts the regular level first. Otherwise paths compare as text, so Level10.json comes
        // before Level2.json.
        return ca != cb ? cb : a < b;
    });
    return files;
}

}  // namespace spool
