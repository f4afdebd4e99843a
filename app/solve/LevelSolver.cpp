#include "app/solve/LevelSolver.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <queue>
#include <tuple>

namespace spool {

namespace {

// A level whose search meets more states than this is reported, not searched to the end.
constexpr int kMaxStates = 100000;

}  // namespace

int LevelSolution::TotalFewest() const { return std::accumulate(fewest.begin(), fewest.end(), 0); }

LevelSolver::LevelSolver(HostOptions options, LevelPick pick)
    : factory_([options = std::move(options), pick = std::move(pick)] {
          return std::make_unique<LevelSession>(options, pick);
      }) {}

LevelSolver::LevelSolver(Factory factory) : factory_(std::move(factory)) {}

LevelSolver::~LevelSolver() = default;

LevelSolution LevelSolver::Solve() {
    if (std::string e = Restart(); !e.empty()) {
        solution_.error = e;
        return Finish();
    }
    solution_.facts = session_->Facts();
    innerCount_ = solution_.facts.innerLevels;
    for (inner_ = 0; inner_ < innerCount_; ++inner_) {
        Outcome outcome = SearchInner(inner_, true);
        if (outcome == Outcome::EstimateBroken) outcome = SearchInner(inner_, false);
        if (outcome == Outcome::Unwinnable) solution_.unwinnable = true;
        if (outcome != Outcome::Solved) {
            solution_.fewest.clear();
            return Finish();
        }
    }
    return Finish();
}

LevelSolution LevelSolver::Finish() {
    if (session_) solution_.frames += session_->frames();
    session_.reset();
    return solution_;
}

std::string LevelSolver::Fail(const std::string& text) {
    solution_.error = text;
    return text;
}

std::string LevelSolver::Restart() {
    if (session_) solution_.frames += session_->frames();
    session_ = factory_();
    ++solution_.sessions;
    live_ = -1;
    if (std::string e = session_->Start(); !e.empty()) return e;
    // The inner levels already solved are played again by their shortest wins.
    for (size_t inner = 0; inner < solution_.moves.size(); ++inner) {
        for (int move : solution_.moves[inner])
            if (std::string e = session_->Tap(move); !e.empty()) return e;
        if (session_->InnerLevel() != int(inner) + 1)
            return "replaying the win of inner level " + std::to_string(inner + 1) + " did not win it again";
    }
    if (!nodes_.empty()) {
        if (session_->StateKey() != nodes_[0].key)
            return "a fresh game does not start inner level " + std::to_string(inner_ + 1) + " the same way twice";
        live_ = 0;
    }
    return "";
}

LevelSolver::Node LevelSolver::MakeNode(const std::string& key, int moves, int estimate) {
    Node node;
    node.key = key;
    node.moves = moves;
    node.estimate = estimate;
    return node;
}

int LevelSolver::Lookup(const std::string& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? -1 : it->second;
}

std::vector<int> LevelSolver::PathTo(int node) const {
    std::vector<int> chain;
    for (int n = node; n != -1; n = nodes_[n].parent) chain.push_back(n);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

std::string LevelSolver::UndoTowards(const std::vector<int>& chain) {
    // Re-fold what the live game unfolded (or unfold what it re-folded) until it stands on the
    // way to the target; a step that lands elsewhere leaves the live state unknown.
    auto onChain = [&chain](int n) { return std::find(chain.begin(), chain.end(), n) != chain.end(); };
    while (live_ != -1 && !onChain(live_)) {
        const Node& here = nodes_[live_];
        if (!here.reversible || here.parent == -1) return "";
        const int back = here.parent;
        if (std::string e = session_->Tap(here.move); !e.empty()) return e;
        live_ = session_->StateKey() == nodes_[back].key ? back : -1;
    }
    return "";
}

std::string LevelSolver::ReplayFrom(int ancestor, int target) {
    const std::vector<int> chain = PathTo(target);
    auto from = std::find(chain.begin(), chain.end(), ancestor);
    for (auto it = from + 1; it != chain.end(); ++it) {
        if (std::string e = session_->Tap(nodes_[*it].move); !e.empty()) return e;
        if (session_->StateKey() != nodes_[*it].key) {
            live_ = -1;
            return "";
        }
        live_ = *it;
    }
    return "";
}

std::string LevelSolver::Navigate(int target) {
    if (live_ == target) return "";
    const std::vector<int> chain = PathTo(target);
    if (std::string e = UndoTowards(chain); !e.empty()) return e;
    if (live_ != -1 && std::find(chain.begin(), chain.end(), live_) != chain.end())
        if (std::string e = ReplayFrom(live_, target); !e.empty() || live_ == target) return e;
    // From a fresh game the same moves must lead to the same state, or no answer can be trusted.
    if (std::string e = Restart(); !e.empty()) return e;
    if (std::string e = ReplayFrom(0, target); !e.empty()) return e;
    if (live_ != target) return "a fresh game replaying the same moves does not reach the same state";
    return "";
}

int LevelSolver::Reach(const std::string& key, int from, int move, bool goal, bool reversible, int estimate,
                       OpenList& open) {
    const int moves = nodes_[from].moves + 1;
    int child = Lookup(key);
    if (child == -1) {
        if (int(nodes_.size()) >= kMaxStates) {
            Fail("the search met more than " + std::to_string(kMaxStates) + " states and gave up");
            return -1;
        }
        child = int(nodes_.size());
        nodes_.push_back(MakeNode(key, moves, estimate));
        index_[key] = child;
    } else if (child == 0 || moves >= nodes_[child].moves) {
        return child;
    }
    Node& node = nodes_[child];
    node.parent = from;
    node.move = move;
    node.moves = moves;
    node.goal = goal;
    node.reversible = reversible;
    node.closed = false;
    node.expanded = false;
    node.untried.clear();
    open.emplace(moves + node.estimate, -moves, child);
    return child;
}

LevelSolver::Outcome LevelSolver::SearchInner(int inner, bool estimate) {
    nodes_.clear();
    index_.clear();
    // The live game goes on into this inner level when the last search ended standing on its win.
    if (!estimate || !session_ || (inner > 0 && !liveAtNextInner_)) {
        if (Fail(Restart()) != "") return Outcome::Failed;
    }
    liveAtNextInner_ = false;
    nodes_.push_back(MakeNode(session_->StateKey(), 0, estimate ? session_->FoldedHinges() : 0));
    index_[nodes_[0].key] = 0;
    live_ = 0;
    OpenList open;
    open.emplace(nodes_[0].estimate, 0, 0);
    solution_.error.clear();

    while (!open.empty()) {
        auto [f, negMoves, id] = open.top();
        open.pop();
        if (nodes_[id].closed || -negMoves != nodes_[id].moves || f != nodes_[id].moves + nodes_[id].estimate)
            continue;
        if (nodes_[id].goal) {
            std::vector<int> moves;
            for (int n : PathTo(id))
                if (nodes_[n].move != -1) moves.push_back(nodes_[n].move);
            solution_.fewest.push_back(nodes_[id].moves);
            solution_.moves.push_back(moves);
            solution_.states += int(nodes_.size());
            liveAtNextInner_ = live_ == id;
            return Outcome::Solved;
        }
        if (Fail(Navigate(id)) != "") return Outcome::Failed;
        if (!nodes_[id].expanded) {
            nodes_[id].untried = session_->MovableHinges();
            std::reverse(nodes_[id].untried.begin(), nodes_[id].untried.end());
            nodes_[id].expanded = true;
        }
        bool paused = false;
        while (!nodes_[id].untried.empty()) {
            const int move = nodes_[id].untried.back();
            nodes_[id].untried.pop_back();
            if (Fail(Navigate(id)) != "") return Outcome::Failed;
            const int foldedBefore = session_->FoldedHinges();
            const int woundBefore = session_->WoundStrips();
            if (Fail(session_->Tap(move)) != "") return Outcome::Failed;
            const std::string key = session_->StateKey();
            if (key == nodes_[id].key) continue;
            const bool goal = session_->InnerLevel() != inner;
            const int folded = goal ? 0 : session_->FoldedHinges();
            // The estimate holds only while a move turns at most one hinge.
            if (estimate && (goal ? foldedBefore > 1 : std::abs(folded - foldedBefore) > 1))
                return Outcome::EstimateBroken;
            const bool reversible = !goal && session_->WoundStrips() == woundBefore;
            const int child = Reach(key, id, move, goal, reversible, estimate ? folded : 0, open);
            if (child < 0) return Outcome::Failed;
            live_ = child;
            // The search goes on from the new state at once when no other state can be better
            // (it is as close to a win as this one) or when going back would need a fresh game.
            // This state's other moves wait until the search comes back to it, which it may
            // never need to.
            const bool asGood = nodes_[child].parent == id && nodes_[child].moves + nodes_[child].estimate == f;
            if (!reversible || asGood) {
                if (!nodes_[id].untried.empty()) {
                    open.emplace(f, negMoves, id);
                    paused = true;
                }
                break;
            }
            // Undo at once: the next move is tried from the same state.
            if (Fail(session_->Tap(move)) != "") return Outcome::Failed;
            live_ = Lookup(session_->StateKey()) == id ? id : -1;
        }
        if (!paused) nodes_[id].closed = true;
    }
    solution_.states += int(nodes_.size());
    solution_.error = "no sequence of moves winds every strip of inner level " + std::to_string(inner + 1) + " (" +
                      std::to_string(nodes_.size()) + " states searched)";
    return Outcome::Unwinnable;
}

}  // namespace spool
