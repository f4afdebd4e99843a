/*
 * Answers autoplay's questions from one JSON dump that is kept from construction on, so a later
 * frame needs a new view. Missing sections and fields give defaults instead of errors: a flag
 * reads as false, a number as 0. Idle and Busy test the same conditions, one for the decision and
 * one for the message, and must be changed together.
 */
#include "app/sim/AutoplayView.h"

namespace spool::sim {

namespace {

// Everything that must be clear before a move is made, in the dump's "anim" section.
constexpr const char* kBusyFlags[] = {"isAnimated", "isFolding", "isCompleting", "isCompletingQueue", "coroutine"};

}  // namespace

// A missing or non-boolean flag reads as false. An absent busy flag therefore does not hold up
// play, while an absent IsGameStarted does.
bool AutoplayView::Flag(const char* section, const char* name) const {
    auto s = dump_.find(section);
    if (s == dump_.end() || !s->is_object()) return false;
    auto v = s->find(name);
    return v != s->end() && v->is_boolean() && v->get<bool>();
}

bool AutoplayView::HasLevel() const {
    auto level = dump_.find("level");
    // The contains test must come first, because reading a missing key from a const JSON object is
    // not allowed.
    return level != dump_.end() && level->is_object() && level->contains("inner") &&
           !(*level)["inner"].empty();
}

bool AutoplayView::LevelComplete() const {
    return Flag("level", "IsGroupCompleted");
}

int AutoplayView::InnerLevel() const {
    const auto& level = dump_.value("level", nlohmann::json::object());
    auto id = level.find("LevelsID");
    // Gives 0 when there is no level or its id is not a whole number.
    return id != level.end() && id->is_number_integer() ? id->get<int>() : 0;
}

bool AutoplayView::Idle() const {
    for (const char* flag : kBusyFlags)
        if (Flag("anim", flag)) return false;
    const auto& anim = dump_.value("anim", nlohmann::json::object());
    if (anim.value("queue", 0) != 0) return false;
    return Flag("levels", "IsGameStarted");
}

std::optional<int> AutoplayView::OfferedMove() const {
    auto pivots = dump_.find("pivots");
    if (pivots == dump_.end() || !pivots->is_array()) return std::nullopt;
    // Pivots may come in any order: with 4, 1 and 3 offered, the result is 1. A dump without the
    // pivots section gives none.
    std::optional<int> best;
    for (const auto& p : *pivots) {
        if (!p.value("offered", false) || !p.contains("index")) continue;
        const int index = p["index"].get<int>();
        if (!best || index < *best) best = index;
    }
    return best;
}

std::string AutoplayView::Busy() const {
    std::string out;
    auto add = [&out](const std::string& s) { out += (out.empty() ? "" : ", ") + s; };
    for (const char* flag : kBusyFlags)
        if (Flag("anim", flag)) add(flag);
    const auto& anim = dump_.value("anim", nlohmann::json::object());
    if (anim.value("queue", 0) != 0) add("strips queued for completion");
    if (!Flag("levels", "IsGameStarted")) add("the level has not started");
    return out.empty() ? "idle" : out;
}

std::string AutoplayView::Where() const {
    const auto& level = dump_.value("level", nlohmann::json::object());
    return "level " + level.value("template", std::string("?")) + " inner level " + std::to_string(InnerLevel());
}

}  // namespace spool::sim
