// Runs independent per-file jobs on a pool of threads while the caller sees them in file order.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "common/platform/thread_priority.h"

namespace corvane {

// The number of worker threads a run uses when `requested` is 0 or less: every core, at least one.
int effective_worker_count(int requested);

// Runs `work(i)` for i in [0, total) on `workers` threads and hands each result to `emit(i, result)`
// on the calling thread, strictly in index order. `dispatch(i)` runs on the calling thread, in index
// order, just before job i is handed to the pool; at most `window` jobs are dispatched but not yet
// emitted, so memory stays bounded and values read at dispatch lag the emitted files by at most
// `window`. `work` must not throw; `dispatch` and `emit` may, and the pool is drained first.
template <typename Result>
void run_in_file_order(int total, int workers, int window, const std::function<void(int)>& dispatch,
                       const std::function<Result(int)>& work,
                       const std::function<void(int, Result&)>& emit) {
  if (workers <= 1 || total <= 1) {
    for (int i = 0; i < total; ++i) {
      dispatch(i);
      Result result = work(i);
      emit(i, result);
    }
    return;
  }
  window = std::max(window, workers);
  std::vector<std::optional<Result>> results(static_cast<size_t>(total));
  std::mutex mutex;
  std::condition_variable job_ready;
  std::condition_variable result_ready;
  int dispatched = 0;  // jobs handed to the pool
  int taken = 0;       // jobs a worker has started
  bool stopping = false;

  auto worker_loop = [&] {
    platform::lower_helper_thread_priority();
    for (;;) {
      int i;
      {
        std::unique_lock lock(mutex);
        job_ready.wait(lock, [&] { return stopping || taken < dispatched; });
        if (taken >= dispatched) return;  // stopping and nothing left
        i = taken++;
      }
      Result result = work(i);
      {
        std::lock_guard lock(mutex);
        results[static_cast<size_t>(i)].emplace(std::move(result));
      }
      result_ready.notify_all();
    }
  };

  std::vector<std::thread> pool;
  // Joins the pool on every way out; jobs already handed over still finish (their writes are whole).
  struct Joiner {
    std::vector<std::thread>& threads;
    std::mutex& m;
    std::condition_variable& cv;
    bool& stop;
    ~Joiner() {
      {
        std::lock_guard lock(m);
        stop = true;
      }
      cv.notify_all();
      for (std::thread& t : threads) t.join();
    }
  } joiner{pool, mutex, job_ready, stopping};
  const int pool_size = std::min(workers, total);
  for (int t = 0; t < pool_size; ++t) pool.emplace_back(worker_loop);

  int next_dispatch = 0;
  for (int emitted = 0; emitted < total; ++emitted) {
    while (next_dispatch < total && next_dispatch < emitted + window) {
      dispatch(next_dispatch);
      {
        std::lock_guard lock(mutex);
        dispatched = ++next_dispatch;
      }
      job_ready.notify_one();
    }
    std::optional<Result> result;
    {
      std::unique_lock lock(mutex);
      result_ready.wait(lock, [&] { return results[static_cast<size_t>(emitted)].has_value(); });
      result.swap(results[static_cast<size_t>(emitted)]);
    }
    emit(emitted, *result);
  }
}

}  // namespace corvane
