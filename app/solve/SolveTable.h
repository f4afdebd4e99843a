#pragma once
// The table `spool solve` prints: one row per level and a verdict per row.
#include <string>
#include <vector>

#include "app/solve/LevelSolver.h"

namespace spool {

/// Collects solved levels and prints them aligned, with the problems found.
class SolveTable {
public:
    /// With a slack of N, a challenge whose limit lies more than N moves above its fewest moves
    /// (in any inner level) is a problem too: it could hardly be lost. -1 allows any limit.
    explicit SolveTable(int slack = -1) : slack_(slack) {}
    /// Adds a row for `pick` and returns the problem it shows, "" when it has none.
    std::string Add(const LevelPick& pick, const LevelSolution& solution);
    /// The header, every row and one line per problem.
    std::string Text() const;
    bool ok() const { return problems_.empty(); }

    /// "7" for one inner level, "7 (3+4)" for several.
    static std::string Split(const std::vector<int>& values);
    /// What is wrong with the solved level, "" when nothing is.
    static std::string Problem(const LevelPick& pick, const LevelSolution& solution, int slack = -1);

private:
    int slack_ = -1;
    std::vector<std::vector<std::string>> rows_;
    std::vector<std::string> problems_;
};

}  // namespace spool
