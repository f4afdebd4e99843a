#pragma once
// Level events for the publisher's analytics service, with per-level attempt counters.
#include <string>

#include "platform/core/Component.h"

namespace spool {

struct LevelEventArgs;

/// Builds the level event records, keeps the attempt counters in the store, writes one coloured
/// log line per event and hands the record to OrvixAnalytics. All operations are static.
class Orvix : public Component {
public:
    /// Registers the country allow-list ("ua", "ca", "br") with priority P5.
    static void RegisterWhitelist();
    /// A level is about to be built (groupNum = level counter) or a challenge was started
    /// (groupNum = challenge counter); counts one more attempt.
    static void LevelStart(int groupNum, bool challenge);
    /// Inner level `miniLevelNum` (1-based) of level `groupNum` was completed.
    static void LevelStep(int groupNum, int miniLevelNum, bool challenge);
    /// The player continues from the win screen, before the counters advance.
    static void LevelComplete(int groupNum, bool challenge);
    /// A challenge ran out of moves.
    static void LevelFail(int groupNum, bool challenge);
    /// The level is restarted by the player; sends nothing for a challenge.
    static void LevelRestart(int groupNum, bool challenge);

    /// The store key of the level or challenge attempt counter, from the controller's counters.
    static std::string AttemptKey(bool challenge);

private:
    enum class Count { Increase, Keep };
    static int CountAttempt(const std::string& key, Count count);
    static void FillRecord(LevelEventArgs& args, int groupNum, int attempt, bool challenge);
    static void WriteLog(const char* opening, const char* middle, const LevelEventArgs& args,
                         const std::string& stepSuffix, bool challenge);
};

}  // namespace spool
