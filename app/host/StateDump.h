#pragma once
// The JSON state dump of a running game (spool sim's `dump`, `expect` and `until`).
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

namespace spool {

class GameHost;

/// Every section of the dump: frame, time, store, analytics, log, sounds, haptics, services,
/// camera, and the game's own sections (levels, level, pivots, lines, anim, reel, picture, ui).
nlohmann::json DumpState(const GameHost& host);

/// Only the named sections, each exactly as the whole dump has it; unknown names are left out.
/// Building one section costs what that section holds, not what the whole dump does.
nlohmann::json DumpSections(const GameHost& host, std::span<const std::string_view> names);

/// The game's sections only (filled from the game's live objects; empty ones where nothing is
/// built yet).
void DumpGameState(nlohmann::json& dump);
/// Only what autoplay waits on between moves: the coordinator's flags and queue (anim), whether
/// the level has started (levels), and the inner level and its completion (level), each as the
/// full sections have them. Far cheaper than those sections, since it is read every frame.
nlohmann::json DumpSettleState();
/// Adds the game's section `name` to `dump`; false when the game has no such section.
bool DumpGameSection(nlohmann::json& dump, std::string_view name);

}  // namespace spool
