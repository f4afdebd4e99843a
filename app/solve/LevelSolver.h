#pragma once
// The search for the fewest moves that win a level, played move by move in a real headless
// game: every state is reached by real taps, never by a model of the rules.
#include <functional>
#include <memory>
#include <queue>
#include <tuple>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/host/HostOptions.h"
#include "app/solve/LevelSession.h"

namespace spool {

/// What the search found for one level.
struct LevelSolution {
    LevelFacts facts;
    /// Fewest moves per inner level (empty when the search failed).
    std::vector<int> fewest;
    /// The hinge indices tapped, per inner level, in one shortest win.
    std::vector<std::vector<int>> moves;
    /// Why the level has no answer: it cannot be won, or the game misbehaved; "" when solved.
    std::string error;
    /// The level was searched completely and no sequence of moves wins it.
    bool unwinnable = false;
    long long frames = 0;  ///< game frames stepped in all sessions
    int sessions = 0;      ///< fresh games started
    int states = 0;        ///< distinct states met

    int TotalFewest() const;
};

/// Searches one level, inner level by inner level: each inner level starts from the one state
/// the previous one's win leaves, so the fewest moves of the level are their sum. States are
/// compared by the hinges' fold flags and the strips wound. The search is best-first on the
/// moves made plus the hinges still folded (a move turns one hinge, so that count never
/// overestimates); a move seen turning more than one hinge drops the estimate and searches again
/// breadth-first. The live game is moved between states by re-folding what it unfolded and by
/// replaying a state's moves in a fresh game when a strip has left the board.
class LevelSolver {
public:
    /// Makes a fresh play of the level, from its start.
    using Factory = std::function<std::unique_ptr<PlayedLevel>()>;

    /// Searches the level template `pick` in headless games of `options`.
    LevelSolver(HostOptions options, LevelPick pick);
    /// Searches whatever level `factory` plays.
    explicit LevelSolver(Factory factory);
    ~LevelSolver();
    LevelSolution Solve();

private:
    struct Node {
        std::string key;
        int parent = -1;
        int move = -1;           ///< the hinge tapped to come here from `parent`
        int moves = 0;           ///< moves from the inner level's start
        int estimate = 0;        ///< moves still needed at least
        bool reversible = false; ///< tapping `move` again here leads back to `parent`
        bool goal = false;       ///< the tap here won the inner level
        bool closed = false;
        bool expanded = false;   ///< `untried` holds the moves this state offered
        std::vector<int> untried;
    };
    enum class Outcome { Solved, Unwinnable, EstimateBroken, Failed };
    /// Open states by (moves + estimate, more moves first, first met first).
    using OpenList = std::priority_queue<std::tuple<int, int, int>, std::vector<std::tuple<int, int, int>>,
                                         std::greater<std::tuple<int, int, int>>>;

    /// Records that tapping `move` in state `from` led to `key`; returns its node, -1 on failure.
    int Reach(const std::string& key, int from, int move, bool goal, bool reversible, int estimate, OpenList& open);
    LevelSolution Finish();

    Outcome SearchInner(int inner, bool estimate);
    std::string Restart();
    std::string Navigate(int target);
    std::string ReplayFrom(int ancestor, int target);
    std::string UndoTowards(const std::vector<int>& chain);
    static Node MakeNode(const std::string& key, int moves, int estimate);
    int Lookup(const std::string& key) const;
    std::vector<int> PathTo(int node) const;
    std::string Fail(const std::string& text);

    Factory factory_;
    std::unique_ptr<PlayedLevel> session_;
    LevelSolution solution_;
    std::vector<Node> nodes_;
    std::unordered_map<std::string, int> index_;
    int live_ = -1;  ///< the node the live game is in, or -1 when unknown
    int inner_ = 0;
    bool liveAtNextInner_ = false;  ///< the live game has just won the previous inner level
    int innerCount_ = 0;
};

}  // namespace spool
