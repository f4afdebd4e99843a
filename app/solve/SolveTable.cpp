/*
 * Turns solved levels into table rows and problem texts, and lays them out as aligned columns. Add
 * asks Problem what is wrong, derives the verdict from the answer and stores both; Text measures
 * and prints whatever has been added so far. One stored problem is enough to make ok() false.
 */
#include "app/solve/SolveTable.h"

#include <algorithm>
#include <numeric>

namespace spool {

namespace {

// Add must push its cells in this order and number: Text sizes its widths from this list, so a
// longer row would index past them.
const std::vector<std::string> kHeader = {"level", "inner", "strips", "hinges", "towers", "fewest", "limit", "verdict"};

int Sum(const std::vector<int>& values) { return std::accumulate(values.begin(), values.end(), 0); }

}  // namespace

// The sum comes first, then the parts if there are at least two: {3, 4} gives "7 (3+4)", {7} gives
// "7" and an empty list "0".
std::string SolveTable::Split(const std::vector<int>& values) {
    std::string text = std::to_string(Sum(values));
    if (values.size() < 2) return text;
    text += " (";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) text += '+';
        text += std::to_string(values[i]);
    }
    return text + ")";
}

// Returns only the first problem found, with failed searches ahead of limits. With fewest 5 and
// slack 2, a limit of 4 is too low, 5 to 7 pass and 8 is too loose.
std::string SolveTable::Problem(const LevelPick& pick, const LevelSolution& solution, int slack) {
    if (solution.unwinnable) return pick.name + " cannot be won: " + solution.error;
    if (!solution.error.empty()) return pick.name + " could not be searched: " + solution.error;
    if (!pick.challenge) return "";
    const std::vector<int>& limits = solution.facts.moveLimits;
    for (size_t i = 0; i < solution.fewest.size() && i < limits.size(); ++i)
        if (limits[i] < solution.fewest[i])
            return pick.name + ": the moves limit " + std::to_string(limits[i]) + " of inner level " +
                   std::to_string(i + 1) + " is below its fewest moves " + std::to_string(solution.fewest[i]);
    // A negative slack ends this loop before its first pass.
    for (size_t i = 0; slack >= 0 && i < solution.fewest.size() && i < limits.size(); ++i)
        if (limits[i] > solution.fewest[i] + slack)
            return pick.name + ": the moves limit " + std::to_string(limits[i]) + " of inner level " +
                   std::to_string(i + 1) + " lies more than " + std::to_string(slack) + " above its fewest moves " +
                   std::to_string(solution.fewest[i]);
    return "";
}

std::string SolveTable::Add(const LevelPick& pick, const LevelSolution& solution) {
    const LevelFacts& facts = solution.facts;
    const std::string problem = Problem(pick, solution, slack_);
    std::string verdict = "ok";
    if (solution.unwinnable) verdict = "CANNOT BE WON";
    else if (!solution.error.empty()) verdict = "NOT SEARCHED";
    else if (!problem.empty()) verdict = problem.find(" above ") != std::string::npos ? "LIMIT TOO LOOSE" : "LIMIT TOO LOW";
    rows_.push_back({pick.name, std::to_string(facts.innerLevels), std::to_string(facts.strips),
                     std::to_string(facts.hinges), std::to_string(facts.towers),
                     solution.fewest.empty() ? "-" : Split(solution.fewest),
                     pick.challenge ? Split(facts.moveLimits) : "", verdict});
    if (!problem.empty()) problems_.push_back(problem);
    return problem;
}

std::string SolveTable::Text() const {
    std::vector<size_t> widths(kHeader.size());
    auto measure = [&widths](const std::vector<std::string>& row) {
        for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
    };
    measure(kHeader);
    for (const auto& row : rows_) measure(row);
    auto line = [&widths](const std::vector<std::string>& row) {
        std::string out;
        for (size_t i = 0; i < row.size(); ++i) {
            const bool last = i + 1 == row.size();
            // Cells are padded to the column's width plus two spaces; in a column 6 wide, "3" gets
            // 7 spaces. The last cell gets none, so lines don't end in blanks.
            out += last ? row[i] : row[i] + std::string(widths[i] - row[i].size() + 2, ' ');
        }
        return out + "\n";
    };
    std::string text = line(kHeader);
    for (const auto& row : rows_) text += line(row);
    for (const auto& problem : problems_) text += problem + "\n";
    return text;
}

}  // namespace spool
