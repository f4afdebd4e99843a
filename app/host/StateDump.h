#pragma once
// The JSON state dump of a running game (spool sim's `dump`, `expect` and `until`).
#include <nlohmann/json.hpp>

namespace spool {

class GameHost;

/// Every section of the dump: frame, time, store, analytics, log, sounds, haptics, services,
/// camera, and the game's own sections (levels, level, pivots, lines, anim, reel, picture, ui).
nlohmann::json DumpState(const GameHost& host);

/// The game's sections only (filled from the game's live objects; empty ones where nothing is
/// built yet).
void DumpGameState(nlohmann::json& dump);

}  // namespace spool
