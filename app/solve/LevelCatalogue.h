#pragma once
// The level templates a game lists, as `spool solve` picks them.
#include <string>
#include <vector>

#include "app/host/HostOptions.h"
#include "app/solve/LevelSession.h"

namespace spool {

/// The regular levels, then the challenges, in play order, read from a booted game.
class LevelCatalogue {
public:
    /// Boots the game of `options` once and reads its template lists; `error` names the fault.
    static LevelCatalogue Read(const HostOptions& options);

    std::vector<LevelPick> levels;
    std::string error;

    /// The template named `name`, or nullptr.
    const LevelPick* Find(const std::string& name) const;
    /// Every template's name, comma separated.
    std::string Names() const;
};

}  // namespace spool
