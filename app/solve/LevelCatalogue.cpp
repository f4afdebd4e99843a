/*
 * Boots one throwaway game and copies its template lists into plain records, so lookups by name
 * need no running game.
 */
#include "app/solve/LevelCatalogue.h"

#include "Scripts/LevelsController.h"
#include "app/host/GameHost.h"
#include "platform/serialize/Prefab.h"

namespace spool {

// Every failure returns early, with `error` set and `levels` still empty.
LevelCatalogue LevelCatalogue::Read(const HostOptions& options) {
    LevelCatalogue catalogue;
    GameHost game(options);
    if (std::string e = game.Boot(); !e.empty()) {
        catalogue.error = e;
        return catalogue;
    }
    game.Step();  // the controller reads its template lists on its first frame
    if (!game.contentError().empty()) {
        catalogue.error = game.contentError();
        return catalogue;
    }
    LevelsController* controller = LevelsController::instance.get();
    if (!controller) {
        catalogue.error = "the scene \"" + options.scene + "\" has no LevelsController";
        return catalogue;
    }
    // Each pick carries the period because LevelSession::SeedStore derives a challenge's counter
    // from it: period 5 and index 1 give 5 * (1 + 1) + 1 = 11.
    const int period = controller->challengeEveryN;
    for (size_t i = 0; i < controller->Levels.size(); ++i)
        catalogue.levels.push_back({controller->Levels[i]->name, false, int(i), period});
    // With a period of 1 no challenge slot ever comes up, so no challenge can be played.
    if (period > 1)
        for (size_t i = 0; i < controller->Challenges.size(); ++i)
            catalogue.levels.push_back({controller->Challenges[i]->name, true, int(i), period});
    return catalogue;
}

// The pointer refers into `levels`, so it dies with the catalogue or when that vector reallocates.
// On duplicate names the first wins, a regular level before a challenge.
const LevelPick* LevelCatalogue::Find(const std::string& name) const {
    for (const LevelPick& pick : levels)
        if (pick.name == name) return &pick;
    return nullptr;
}

std::string LevelCatalogue::Names() const {
    std::string out;
    for (const LevelPick& pick : levels) {
        // Holds back the separator until a name has been written.
        if (!out.empty()) out += ", ";
        out += pick.name;
    }
    return out;
}

}  // namespace spool
