/*
 * Shares out indexed jobs between a fixed set of threads and the caller. ParallelFor opens a round
 * under the mutex, takes jobs itself through RunJobs and then waits for the workers to leave the
 * round.
 */
#include "mesh-deformation/DeformWorkers.h"

namespace spool {

DeformWorkers::DeformWorkers(int workers) {
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { WorkerLoop(); });
}

DeformWorkers::~DeformWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void DeformWorkers::ParallelFor(int count, const std::function<void(int)>& job) {
    if (count <= 0) return;
    {
        std::lock_guard lock(mutex_);
        job_ = &job;
        count_ = count;
        next_ = 0;
        // Counts every worker, even one that finds no index left, so none can still read job_ when
        // ParallelFor clears it.
        busyWorkers_ = static_cast<int>(threads_.size());
        ++round_;
    }
    wake_.notify_all();
    RunJobs();
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return busyWorkers_ == 0; });
    job_ = nullptr;
}

void DeformWorkers::RunJobs() {
    for (;;) {
        int index;
        {
            std::lock_guard lock(mutex_);
            if (next_ >= count_) return;
            index = next_++;
        }
        (*job_)(index);
    }
}

void DeformWorkers::WorkerLoop() {
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // Comparing rounds ignores spurious wake-ups and catches a round opened before this
            // wait.
            wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
            if (stopping_) return;
            seen = round_;
        }
        RunJobs();
        std::lock_guard lock(mutex_);
        if (--busyWorkers_ == 0) finished_.notify_one();
    }
}

}  // namespace spool
