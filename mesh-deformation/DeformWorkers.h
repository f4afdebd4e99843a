#pragma once
// A small pool of worker threads for the per-vertex work of many deformables at once.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace spool {

/// Threads that sleep until ParallelFor hands them jobs. The calling thread works too, so a
/// pool of n workers runs jobs on n + 1 threads. Waking sleeping workers costs tens of
/// microseconds, which is why the deformation uses them only for large scenes.
class DeformWorkers {
public:
    explicit DeformWorkers(int workers);
    ~DeformWorkers();
    DeformWorkers(const DeformWorkers&) = delete;
    DeformWorkers& operator=(const DeformWorkers&) = delete;

    int workerCount() const { return static_cast<int>(threads_.size()); }
    /// Runs job(i) for every i in [0, count) and returns when all have finished. Jobs must not
    /// touch shared state; they run in no particular order.
    void ParallelFor(int count, const std::function<void(int)>& job);

private:
    void WorkerLoop();
    void RunJobs();

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    const std::function<void(int)>* job_ = nullptr;
    int count_ = 0;
    int next_ = 0;         // next job index to hand out (under mutex_)
    int busyWorkers_ = 0;  // workers still inside the current round
    std::uint64_t round_ = 0;
    bool stopping_ = false;
};

}  // namespace spool
