// The search itself, on small puzzles whose rules the test knows: it must find the fewest moves
// where the hint's order leads into a dead end, where a win needs a re-fold, and where a tap
// turns two hinges at once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/solve/LevelSolver.h"

namespace spool {
namespace {

/// A board of strips, each a chain of hinges listed from the tip to the root. A hinge moves only
/// while every hinge nearer the tip is unfolded; an unfolded hinge folds back only while the one
/// nearer the root is still folded. A strip with every hinge unfolded winds at once, unless
/// `canWind` says no. `allowed` adds the puzzle's own rule; `coupled` makes a tap on the first
/// hinge also turn the second.
struct Puzzle {
    std::vector<std::vector<int>> strips;
    std::function<bool(const std::vector<bool>& folded, const std::vector<bool>& wound, int hinge)> allowed;
    std::function<bool(const std::vector<bool>& folded, const std::vector<bool>& wound, int strip)> canWind;
    std::vector<std::pair<int, int>> coupled;
};

class PuzzleLevel final : public PlayedLevel {
public:
    explicit PuzzleLevel(const Puzzle& puzzle, int* games) : puzzle_(puzzle) {
        for (const auto& strip : puzzle.strips) hinges_ += int(strip.size());
        folded_.assign(hinges_, true);
        wound_.assign(puzzle.strips.size(), false);
        ++*games;
    }
    std::string Start() override { return ""; }
    std::string Tap(int hinge) override {
        if (!Movable(hinge)) return "";
        folded_[hinge] = !folded_[hinge];
        for (auto [first, second] : puzzle_.coupled)
            if (first == hinge) folded_[second] = folded_[hinge];
        for (size_t s = 0; s < wound_.size(); ++s) {
            bool flat = true;
            for (int h : puzzle_.strips[s]) flat = flat && !folded_[h];
            if (flat && !wound_[s] && (!puzzle_.canWind || puzzle_.canWind(folded_, wound_, int(s)))) wound_[s] = true;
        }
        return "";
    }
    std::vector<int> MovableHinges() const override {
        std::vector<int> out;
        for (int h = 0; h < hinges_; ++h)
            if (Movable(h)) out.push_back(h);
        return out;
    }
    std::string StateKey() const override {
        if (InnerLevel() == 1) return "won";
        std::string key = "0:";
        for (bool f : folded_) key += f ? '1' : '0';
        key += '|';
        for (bool w : wound_) key += w ? 'w' : '-';
        return key;
    }
    int FoldedHinges() const override {
        int n = 0;
        for (bool f : folded_) n += f;
        return n;
    }
    int WoundStrips() const override {
        int n = 0;
        for (bool w : wound_) n += w;
        return n;
    }
    int InnerLevel() const override { return WoundStrips() == int(wound_.size()) ? 1 : 0; }
    LevelFacts Facts() const override { return {1, int(wound_.size()), hinges_, 0, {}}; }
    long long frames() const override { return 0; }

private:
    bool Movable(int hinge) const {
        for (size_t s = 0; s < puzzle_.strips.size(); ++s) {
            const auto& chain = puzzle_.strips[s];
            for (size_t i = 0; i < chain.size(); ++i) {
                if (chain[i] != hinge) continue;
                if (wound_[s]) return false;
                for (size_t j = 0; j < i; ++j)
                    if (folded_[chain[j]]) return false;
                if (!folded_[hinge] && i + 1 < chain.size() && !folded_[chain[i + 1]]) return false;
                return !puzzle_.allowed || puzzle_.allowed(folded_, wound_, hinge);
            }
        }
        return false;
    }

    Puzzle puzzle_;
    int hinges_ = 0;
    std::vector<bool> folded_;
    std::vector<bool> wound_;
};

LevelSolution Solve(const Puzzle& puzzle, int* games) {
    return LevelSolver([&puzzle, games] { return std::make_unique<PuzzleLevel>(puzzle, games); }).Solve();
}

std::string Moves(const LevelSolution& solution) {
    std::string out;
    for (const auto& inner : solution.moves)
        for (int m : inner) out += std::to_string(m) + " ";
    return out;
}

TEST(LevelSolver, FindsTheFewestMovesOfSmallPuzzles) {
    struct Case {
        const char* name;
        Puzzle puzzle;
        int fewest;
    };
    const Case cases[] = {
        // Two free strips: every hinge once.
        {"free", {{{0, 1}, {2}}, nullptr, nullptr, {}}, 3},
        // Strip 0 (hinge 0) opens only while hinge 1, the root of strip 1, is still folded: strip 0
        // must go before strip 1 is opened to its root, or it can never go.
        {"order",
         {{{0}, {2, 1}},
          [](const std::vector<bool>& folded, const std::vector<bool>&, int h) { return h != 0 || folded[1]; },
          nullptr,
          {}},
         3},
        // Hinge 3 (strip 2) moves only once strip 1 is wound and while hinge 0, strip 0's tip,
        // is folded; strip 1's hinge 2 moves only while hinge 0 is open. The win re-folds hinge 0
        // once: 0, 2, 0 back, 3, 0, 1.
        {"re-fold",
         {{{0, 1}, {2}, {3}},
          [](const std::vector<bool>& folded, const std::vector<bool>& wound, int h) {
              if (h == 2) return !folded[0];
              if (h == 3) return wound[1] && folded[0];
              if (h == 1) return wound[2];
              return true;
          },
          nullptr,
          {}},
         6},
        // A tap on the tip also opens the next hinge: two moves open three hinges.
        {"coupled", {{{0, 1, 2}}, nullptr, nullptr, {{0, 1}}}, 2},
    };
    for (const Case& c : cases) {
        int games = 0;
        const LevelSolution solution = Solve(c.puzzle, &games);
        ASSERT_EQ(solution.error, "") << c.name;
        ASSERT_EQ(solution.fewest.size(), 1u) << c.name;
        EXPECT_EQ(solution.fewest[0], c.fewest) << c.name << ": " << Moves(solution);
        EXPECT_EQ(int(solution.moves[0].size()), c.fewest) << c.name;
        // The moves found win the puzzle when played again from its start.
        PuzzleLevel replay(c.puzzle, &games);
        for (int m : solution.moves[0]) replay.Tap(m);
        EXPECT_EQ(replay.InnerLevel(), 1) << c.name << ": " << Moves(solution);
    }
}

TEST(LevelSolver, ReportsAPuzzleThatCannotBeWon) {
    // Neither strip may wind while the other lies on the board.
    Puzzle deadlock{{{0}, {1}},
                    nullptr,
                    [](const std::vector<bool>&, const std::vector<bool>& wound, int s) { return wound[1 - s]; },
                    {}};
    int games = 0;
    const LevelSolution solution = Solve(deadlock, &games);
    EXPECT_TRUE(solution.unwinnable);
    EXPECT_TRUE(solution.fewest.empty());
    EXPECT_NE(solution.error.find("no sequence of moves winds every strip of inner level 1"), std::string::npos)
        << solution.error;
}

}  // namespace
}  // namespace spool
