/*
 * Reports level events to OrvixAnalytics and counts attempts in GameStore on the way. An event
 * builds a record, fills it through FillRecord with an attempt number, writes it with WriteLog and
 * sends it. The store key comes from the controller's counters at the moment of the call, not from
 * groupNum, so the later events of a level must be raised before those counters move on.
 * LevelStart raises the stored count, while complete, fail and restart read it back.
 */
#include "Scripts/Orvix.h"

#include "Scripts/GameStore.h"
#include "Scripts/LevelsController.h"
#include "platform/log/Log.h"
#include "platform/services/LevelEventArgs.h"
#include "platform/services/OrvixAnalytics.h"

namespace spool {

namespace {

// Counters and key formats of the controller; a fresh controller's values when none is loaded.
struct CounterSource {
    int levelCounter = 1;
    int challengeCounter = 1;
    std::string levelAttKey = "LevelAttempt";
    std::string challengeAttKey = "ChallengeAttempt";
};

// Copies the values afresh on each call, so a key built from them follows the counters as they
// advance.
CounterSource Counters() {
    CounterSource source;
    if (LevelsController* controller = LevelsController::instance.get()) {
        source.levelCounter = controller->levelCounter;
        source.challengeCounter = controller->challengeCounter;
        source.levelAttKey = controller->levelAttKey;
        source.challengeAttKey = controller->challengeAttKey;
    }
    return source;
}

}  // namespace

void Orvix::RegisterWhitelist() {
    OrvixAnalytics::AddWhitelistCountries({"ua", "ca", "br"});
    OrvixAnalytics::SetWhitelistPriorityLevel(PriorityLevel::P5);
}

// With the default formats, level counter 3 gives "LevelAttempt3" and challenge counter 3 gives
// "ChallengeAttempt4".
std::string Orvix::AttemptKey(bool challenge) {
    CounterSource counters = Counters();
    // The challenge key carries the challenge counter plus one; stored saves depend on that suffix.
    if (challenge) return counters.challengeAttKey + std::to_string(counters.challengeCounter + 1);
    return counters.levelAttKey + std::to_string(counters.levelCounter);
}

// A key not yet stored gives 1 in both modes and is created. With 2 stored, Increase stores and
// returns 3, while Keep returns 2 and writes it back unchanged.
int Orvix::CountAttempt(const std::string& key, Count count) {
    int attempt = 1;
    if (GameStore::HasKey(key)) attempt = GameStore::GetInt(key) + (count == Count::Increase ? 1 : 0);
    GameStore::SetInt(key, attempt);
    return attempt;
}

// Takes the base record, so step and complete records go through it too. It overwrites
// LevelCollection1, so a caller that wants another value there must set it after this call.
void Orvix::FillRecord(LevelEventArgs& args, int groupNum, int attempt, bool challenge) {
    args.EventType = AnalyticsEventType::Level;
    args.LevelNum = groupNum;
    args.AttemptNum = attempt;
    args.Score = 0;
    args.LevelCollection1 = Log::Format("level_{0}", groupNum);
    args.MissionType = "Level";
    args.MissionName = challenge ? "Challenge" : "Normal";
    args.IsTutorial = false;
    args.IncrementCounter = true;
}

// The caller's opening leaves a colour tag and a bracket open, and middle closes the bracket and
// opens a quote; this method closes the quote and the tag. The first start of level 3 reads [G]
// Level Start 'level_3' att: 1.
void Orvix::WriteLog(const char* opening, const char* middle, const LevelEventArgs& args,
                     const std::string& stepSuffix, bool challenge) {
    std::string line = std::string(opening) + (challenge ? "Challenge" : "G") + middle +
                       args.LevelCollection1.value_or("") + stepSuffix +
                       Log::Format("' att: {0}", args.AttemptNum.value_or(0)) + "</color>";
    Log::Info(std::move(line));
}

void Orvix::LevelStart(int groupNum, bool challenge) {
    LevelEventArgs args;
    FillRecord(args, groupNum, CountAttempt(AttemptKey(challenge), Count::Increase), challenge);
    WriteLog("<color=yellow>[", "] Level Start '", args, "", challenge);
    OrvixAnalytics::LevelStart(args, {});
}

void Orvix::LevelStep(int groupNum, int miniLevelNum, bool challenge) {
    LevelStepEventArgs args;
    // The attempt comes from the controller's inner-level count, so the stored level counter is
    // neither read nor written here.
    FillRecord(args, groupNum, LevelsController::GetCurrentMiniLevelAtts(true), challenge);
    args.LevelCollection1 = Log::Format("level_{0}_{1}", groupNum, miniLevelNum);
    WriteLog("<color=cyan>[", "] Level Step '", args, Log::Format("_{0}", miniLevelNum), challenge);
    OrvixAnalytics::LevelStep(args, {});
}

void Orvix::LevelComplete(int groupNum, bool challenge) {
    LevelCompleteEventArgs args;
    FillRecord(args, groupNum, CountAttempt(AttemptKey(challenge), Count::Keep), challenge);
    WriteLog("<color=green>[", "] Level Complete '", args, "", challenge);
    OrvixAnalytics::LevelComplete(args, {});
}

void Orvix::LevelFail(int groupNum, bool challenge) {
    LevelEventArgs args;
    FillRecord(args, groupNum, CountAttempt(AttemptKey(challenge), Count::Keep), challenge);
    args.LevelCollection2 = Log::Format("level_{0}_0", groupNum);
    WriteLog("<color=red>[", "] Level Fail '", args, "", challenge);
    OrvixAnalytics::LevelFail(args, {});
}

void Orvix::LevelRestart(int groupNum, bool challenge) {
    // Leaves before CountAttempt, so a challenge restart does not touch the store either.
    if (challenge) return;
    LevelEventArgs args;
    FillRecord(args, groupNum, CountAttempt(AttemptKey(false), Count::Keep), false);
    args.LevelCollection2 = Log::Format("level_{0}_0", groupNum);
    WriteLog("<color=orange>[", "] Level Restart '", args, "", false);
    OrvixAnalytics::LevelRestart(args, {});
}

}  // namespace spool
