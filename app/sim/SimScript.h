#pragma once
// The scenario language of `spool sim`: one command per line, '#' starts a comment.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace spool::sim {

/// `PATH OP VALUE`: a dotted path into the state dump, a comparison and a literal.
struct Expression {
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge };
    std::string path;
    Op op = Op::Eq;
    nlohmann::json value;  // number, bool or string
    std::string text;      // as written, for messages
};

/// One parsed command. `args` holds the numbers and words after the verb, in order.
struct Command {
    enum class Kind {
        Frames,
        Seconds,
        Until,
        Expect,
        Touch,
        TapPivot,
        HoldPivot,
        SwipePivot,
        TapObject,
        DragObject,
        HoldScreen,
        Press,
        Relaunch,
        Dump,
        Autoplay,
        Screenshot,
    };
    Kind kind = Kind::Frames;
    int line = 0;
    std::vector<double> numbers;
    std::string word;  // touch phase, control name, file name, autoplay mode
    Expression expr;
    double within = 30.0;  // until: seconds of game time
};

/// A parsed script or the first error, "line N: what is wrong".
struct Script {
    std::vector<Command> commands;
    std::string error;
};

Script ParseScript(const std::string& text);
/// Parses `PATH OP VALUE`; returns an error text, empty when fine.
std::string ParseExpression(const std::string& text, Expression& out);

/// The value at a dotted path ("levels.IsGameStarted", "pivots.0.Folded", "analytics.length"):
/// array indices are numbers, "length" of an array or object is its size. nullopt when absent.
std::optional<nlohmann::json> Lookup(const nlohmann::json& dump, const std::string& path);
/// Compares a dumped value with an expression's literal. Numbers compare as numbers, strings
/// and booleans only with == and !=; a mismatch of kinds is false.
bool Holds(const nlohmann::json& actual, const Expression& e);

}  // namespace spool::sim
