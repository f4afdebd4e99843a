/*
 * Turns scenario text into commands for the runner and evaluates the comparisons they contain.
 * ParseScript strips comments, splits each line into words, looks the verb up for its kind and
 * argument count, and hands the words to ParseArguments, which fills the command and checks
 * ranges. Parsing stops at the first bad line. At run time Lookup finds the value at a dotted path
 * in a JSON dump, and Holds compares it with the parsed expression. Parse errors travel as text,
 * and an empty text means success.
 */
#include "app/sim/SimScript.h"

#include <cmath>
#include <map>
#include <sstream>

namespace spool::sim {
namespace {

// '\r' counts as blank, so scripts with Windows line ends parse the same.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

/// Splits on blanks, keeping a double-quoted run (with its quotes) as one word.
std::vector<std::string> Words(const std::string& s, std::string& error) {
    // A quote opens a string only at the start of a word: "a b" is one word, while x"a b" splits
    // into x"a and b". There is no escape character.
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size()) break;
        size_t start = i;
        if (s[i] == '"') {
            size_t close = s.find('"', i + 1);
            if (close == std::string::npos) {
                error = "unterminated string";
                return {};
            }
            // Stops right behind the closing quote, so the quotes stay in the word.
            // ParseExpression needs them to tell the string "5" from the number 5.
            i = close + 1;
        } else {
            while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        }
        out.push_back(s.substr(start, i - start));
    }
    return out;
}

// The whole word has to be consumed, which refuses 3x, and isfinite refuses inf, nan and overflow
// such as 1e400. 'out' may be written even when the result is false.
bool ToNumber(const std::string& w, double& out) {
    if (w.empty()) return false;
    char* end = nullptr;
    out = std::strtod(w.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// Judges the value, not the spelling: 2.0 and 1e3 pass, 2.5 does not. Negative numbers pass too,
// so callers check the range.
bool ToInt(const std::string& w, double& out) { return ToNumber(w, out) && out == std::floor(out); }

struct Verb {
    Command::Kind kind;
    int minArgs, maxArgs;
};

// The kinds for 'tap' and 'hold' are provisional: ParseArguments changes them to TapObject or
// HoldScreen after reading the next word. The minimum counts also guard ParseArguments, which
// reads w[1] and, for a drag, w[2] without testing the size.
const std::map<std::string, Verb>& Verbs() {
    static const std::map<std::string, Verb> verbs = {
        {"frames", {Command::Kind::Frames, 1, 1}},       {"seconds", {Command::Kind::Seconds, 1, 1}},
        {"until", {Command::Kind::Until, 3, 5}},         {"expect", {Command::Kind::Expect, 3, 3}},
        {"touch", {Command::Kind::Touch, 1, 3}},         {"tap", {Command::Kind::TapPivot, 2, 3}},
        {"hold", {Command::Kind::HoldPivot, 2, 3}},      {"swipe", {Command::Kind::SwipePivot, 4, 5}},
        {"drag", {Command::Kind::DragObject, 4, 5}},
        {"press", {Command::Kind::Press, 1, 1}},         {"relaunch", {Command::Kind::Relaunch, 0, 0}},
        {"dump", {Command::Kind::Dump, 1, 1}},           {"autoplay", {Command::Kind::Autoplay, 0, 1}},
        {"screenshot", {Command::Kind::Screenshot, 1, 1}},
    };
    return verbs;
}

std::string Join(const std::vector<std::string>& w, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to && i < w.size(); ++i) s += (s.empty() ? "" : " ") + w[i];
    return s;
}

// Bounds of the scripts' numbers: far beyond any real scenario, well inside what the runner can
// turn into frames, pixels and hinge numbers without overflowing.
constexpr double kMostSeconds = 100000;       // about 28 hours of game time
constexpr double kMostFrames = 10000000;
constexpr double kMostPixels = 1000000;       // a touch or swipe far off any screen still fits a float
constexpr double kMostPivot = 1000000;
constexpr double kMostSwipeFrames = 100000;

// Whole numbers go through long long because a stream's default six digits would print 1000000 as
// 1e+06. The 1e15 bound is tested before the cast, which is undefined for values that long long
// cannot hold.
std::string Number(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    std::ostringstream text;
    text << v;
    return text.str();
}

/// "" when `value` lies in [lowest, highest], else an error naming the argument and the value.
std::string InRange(const char* what, double value, double lowest, double highest) {
    if (value >= lowest && value <= highest) return "";
    return std::string(what) + " must be from " + Number(lowest) + " to " + Number(highest) + ", got " + Number(value);
}

// Appends in word order, so numbers[0] is the word at 'from'. After an error the numbers read so
// far stay in the command, which ParseScript then discards.
std::string ParseNumbers(const std::vector<std::string>& w, size_t from, Command& c, bool integers) {
    for (size_t i = from; i < w.size(); ++i) {
        double v;
        if (!(integers ? ToInt(w[i], v) : ToNumber(w[i], v)))
            return "expected " + std::string(integers ? "a whole number" : "a number") + ", got '" + w[i] + "'";
        c.numbers.push_back(v);
    }
    return "";
}

/// Fills the command's arguments from the words after the verb; returns an error text.
std::string ParseArguments(const std::vector<std::string>& w, Command& c) {
    using K = Command::Kind;
    switch (c.kind) {
        case K::Frames: {
            if (std::string e = ParseNumbers(w, 1, c, true); !e.empty()) return e;
            return InRange("frames", c.numbers[0], 0, kMostFrames);
        }
        case K::Seconds: {
            if (std::string e = ParseNumbers(w, 1, c, false); !e.empty()) return e;
            return InRange("seconds", c.numbers[0], 0, kMostSeconds);
        }
        case K::Until: {
            // One past the last word of the expression. 'until a.b == 3 within 5' has 6 words, so
            // this becomes 4 and words 1 to 3 form the expression. Five words fit neither form and
            // fail the test for 4 below.
            size_t end = w.size();
            if (w.size() == 6 && w[4] != "within")
                return "expected 'within' before the last number, got '" + w[4] + "'";
            if (w.size() == 6) {
                double s;
                // Zero is refused here because InRange would accept its lower end.
                if (!ToNumber(w.back(), s) || s <= 0) return "within expects a positive number of seconds";
                if (std::string e = InRange("within", s, 0, kMostSeconds); !e.empty()) return e;
                c.within = s;
                end = w.size() - 2;
            }
            if (end != 4) return "expected 'until PATH OP VALUE [within S]'";
            return ParseExpression(Join(w, 1, end), c.expr);
        }
        case K::Expect:
            return ParseExpression(Join(w, 1, w.size()), c.expr);
        case K::Touch: {
            c.word = w[1];
            bool positioned = c.word == "began" || c.word == "moved";
            bool bare = c.word == "stationary" || c.word == "ended" || c.word == "cancelled";
            if (!positioned && !bare) return "unknown touch phase '" + c.word + "'";
            if (positioned && w.size() != 4) return "touch " + c.word + " expects X Y";
            if (bare && w.size() != 2) return "touch " + c.word + " takes no position";
            if (std::string e = ParseNumbers(w, 2, c, false); !e.empty()) return e;
            for (double v : c.numbers)
                if (std::string e = InRange("a touch position", v, -kMostPixels, kMostPixels); !e.empty()) return e;
            return "";
        }
        case K::TapPivot:
            if (w[1] == "object" && w.size() == 3) {
                c.kind = K::TapObject;
                c.word = w[2];
                return "";
            }
            if (w[1] != "pivot" || w.size() != 3) return "expected 'tap pivot N' or 'tap object PATH'";
            if (std::string e = ParseNumbers(w, 2, c, true); !e.empty()) return e;
            return InRange("the hinge number", c.numbers[0], 0, kMostPivot);
        case K::DragObject:
            if (w[1] != "object") return "expected 'drag object PATH DX DY [FRAMES]'";
            c.word = w[2];
            // The numbers are DX, DY and perhaps FRAMES. Distances may be fractions, so all are
            // read as plain numbers and FRAMES gets its own whole-number test below.
            if (std::string e = ParseNumbers(w, 3, c, false); !e.empty()) return e;
            // Adding the default here lets the checks below and the runner rely on numbers[2].
            if (c.numbers.size() == 2) c.numbers.push_back(6);
            for (int i = 0; i < 2; ++i)
                if (std::string e = InRange("a drag distance", c.numbers[i], -kMostPixels, kMostPixels); !e.empty())
                    return e;
            if (c.numbers[2] != std::floor(c.numbers[2])) return "FRAMES must be a whole number of at least 1";
            // At least one frame is needed, as the last Moved event is what carries the finger the
            // full distance.
            return InRange("the drag's frames", c.numbers[2], 1, kMostFrames);
        case K::HoldPivot:
            // The screen form stores its seconds in numbers[0]; the pivot form has the hinge there
            // and the seconds in numbers[1].
            if (w[1] == "screen") {
                c.kind = K::HoldScreen;
                if (w.size() != 3) return "expected 'hold screen S'";
                if (std::string e = ParseNumbers(w, 2, c, false); !e.empty()) return e;
                return InRange("the hold time", c.numbers[0], 0, kMostSeconds);
            }
            if (w[1] != "pivot" || w.size() != 4) return "expected 'hold pivot N S' or 'hold screen S'";
            if (std::string e = ParseNumbers(w, 2, c, false); !e.empty()) return e;
            if (c.numbers[0] != std::floor(c.numbers[0])) return "expected a whole hinge number, got '" + w[2] + "'";
            if (std::string e = InRange("the hinge number", c.numbers[0], 0, kMostPivot); !e.empty()) return e;
            return InRange("the hold time", c.numbers[1], 0, kMostSeconds);
        case K::SwipePivot:
            if (w[1] != "pivot") return "expected 'swipe pivot N DX DY [FRAMES]'";
            if (std::string e = ParseNumbers(w, 2, c, false); !e.empty()) return e;
            if (c.numbers.size() == 3) c.numbers.push_back(6);
            if (c.numbers[0] != std::floor(c.numbers[0])) return "expected a whole hinge number, got '" + w[2] + "'";
            if (std::string e = InRange("the hinge number", c.numbers[0], 0, kMostPivot); !e.empty()) return e;
            for (size_t i : {size_t{1}, size_t{2}})
                if (std::string e = InRange("a swipe distance", c.numbers[i], -kMostPixels, kMostPixels); !e.empty())
                    return e;
            if (c.numbers[3] != std::floor(c.numbers[3])) return "FRAMES must be a whole number of at least 1";
            return InRange("FRAMES", c.numbers[3], 1, kMostSwipeFrames);
        case K::Press:
        case K::Dump:
        case K::Screenshot:
            c.word = w[1];
            return "";
        case K::Autoplay:
            c.word = w.size() > 1 ? w[1] : "";
            if (!c.word.empty() && c.word != "inner") return "autoplay takes nothing or 'inner'";
            return "";
        // HoldScreen and TapObject are not in the verb table; they arise inside the cases above,
        // which return on their own.
        case K::Relaunch:
        case K::HoldScreen:
        case K::TapObject:
            return "";
    }
    return "";
}

}  // namespace

std::string ParseExpression(const std::string& text, Expression& out) {
    std::string error;
    auto w = Words(text, error);
    if (!error.empty()) return error;
    if (w.size() != 3) return "expected 'PATH OP VALUE', got '" + text + "'";
    static const std::map<std::string, Expression::Op> ops = {
        {"==", Expression::Op::Eq}, {"!=", Expression::Op::Ne}, {"<", Expression::Op::Lt},
        {"<=", Expression::Op::Le}, {">", Expression::Op::Gt},  {">=", Expression::Op::Ge}};
    auto op = ops.find(w[1]);
    if (op == ops.end()) return "unknown comparison '" + w[1] + "' (use == != < <= > >=)";
    out.path = w[0];
    out.op = op->second;
    out.text = text;
    const std::string& v = w[2];
    double num;
    // The spelling sets the type: true is a boolean, "true" a string, 5 a number and "5" a string.
    // Holds compares by type, so this choice decides what can match.
    if (v == "true" || v == "false") {
        out.value = (v == "true");
    } else if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
        out.value = v.substr(1, v.size() - 2);
    } else if (ToNumber(v, num)) {
        out.value = num;
    } else {
        return "expected a number, true, false or a \"string\", got '" + v + "'";
    }
    // Refusing these here gives an error with the line number; Holds would merely answer false.
    bool ordered = out.op != Expression::Op::Eq && out.op != Expression::Op::Ne;
    if (ordered && !out.value.is_number()) return "'" + w[1] + "' compares numbers only";
    return "";
}

Script ParseScript(const std::string& text) {
    Script script;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = raw;
        // A '#' outside a string starts a comment.
        bool quoted = false;
        // Each quote toggles the state, so the '#' in "a#b" stays and one after the closing quote
        // cuts the line.
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') quoted = !quoted;
            if (line[i] == '#' && !quoted) {
                line.resize(i);
                break;
            }
        }
        line = Trim(line);
        if (line.empty()) continue;
        std::string error;
        auto w = Words(line, error);
        // Drops the commands parsed so far, so an error on the last line keeps the earlier ones
        // from running.
        auto fail = [&](const std::string& why) {
            script.commands.clear();
            script.error = "line " + std::to_string(lineNo) + ": " + why;
        };
        // The comma runs fail first and then returns the script it has just changed.
        if (!error.empty()) return fail(error), script;
        auto verb = Verbs().find(w[0]);
        if (verb == Verbs().end()) return fail("unknown command '" + w[0] + "'"), script;
        int args = static_cast<int>(w.size()) - 1;
        if (args < verb->second.minArgs || args > verb->second.maxArgs)
            return fail("wrong number of arguments for '" + w[0] + "'"), script;
        Command c;
        c.kind = verb->second.kind;
        c.line = lineNo;
        if (std::string e = ParseArguments(w, c); !e.empty()) return fail(e), script;
        script.commands.push_back(std::move(c));
    }
    return script;
}

// Walks objects by key and arrays by index; an empty path gives the whole dump. The result is a
// copy, so it outlives the temporary dump that Until and Expect pass in.
std::optional<nlohmann::json> Lookup(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* node = &dump;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '.')) {
        if (node->is_object()) {
            auto it = node->find(part);
            if (it != node->end()) {
                node = &*it;
                continue;
            }
            // A key named 'length' wins over the count, because find runs first. The count returns
            // at once, so parts after it are ignored.
            if (part == "length") return nlohmann::json(node->size());
            return std::nullopt;
        }
        if (node->is_array()) {
            if (part == "length") return nlohmann::json(node->size());
            double idx;
            // With 3 elements 0 to 2 pass. The bounds are checked as doubles, before the cast to
            // size_t.
            if (!ToInt(part, idx) || idx < 0 || idx >= static_cast<double>(node->size())) return std::nullopt;
            node = &(*node)[static_cast<size_t>(idx)];
            continue;
        }
        return std::nullopt;
    }
    return *node;
}

bool Holds(const nlohmann::json& actual, const Expression& e) {
    using Op = Expression::Op;
    if (actual.is_number() && e.value.is_number()) {
        double a = actual.get<double>(), b = e.value.get<double>();
        switch (e.op) {
            // The tolerance is a millionth of the expected value, but at least 1e-6: against 1000
            // a difference of 0.0005 still counts as equal, against 0.5 it does not. The ordered
            // comparisons are exact, so 5.0000001 == 5 holds while 5.0000001 <= 5 does not.
            case Op::Eq: return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b));
            case Op::Ne: return std::fabs(a - b) > 1e-6 * std::max(1.0, std::fabs(b));
            case Op::Lt: return a < b;
            case Op::Le: return a <= b;
            case Op::Gt: return a > b;
            case Op::Ge: return a >= b;
        }
    }
    // From here on at least one side is not a number. Values of different kinds are unequal, so 1
    // != true holds. A null, object or array in the dump never matches a kind, so '!=' holds for
    // it too.
    bool sameKind = (actual.is_boolean() && e.value.is_boolean()) || (actual.is_string() && e.value.is_string());
    if (e.op == Op::Eq) return sameKind && actual == e.value;
    if (e.op == Op::Ne) return !sameKind || actual != e.value;
    // Ordered operators get here when the dumped value is not a number, and then do not hold.
    return false;
}

}  // namespace spool::sim
