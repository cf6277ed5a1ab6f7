#pragma once

#include <plinth/export.h>

#include <cstddef>
#include <utility>

namespace skUtil {

/// A job that the pool runs in parts. Each part writes only outputs of its own.
class ThreadedAlg {
public:
    virtual ~ThreadedAlg() = default;

    /// Called once, on the calling thread, before any part runs.
    virtual void prepare(int parts) = 0;
    /// Called once for each part, possibly on several threads at once.
    virtual void run(int part, int parts) = 0;
    /// Called on the calling thread after the last part.
    virtual void finalize() {}

protected:
    /// The items [first, second) that fall to `part`: an even share, the remainder going to the first parts.
    static constexpr std::pair<std::size_t, std::size_t> share(std::size_t items, int part, int parts) {
        const auto start = [&](std::size_t i) { return items / parts * i + (i < items % parts ? i : items % parts); };
        return {start(part), start(part + 1)};
    }
};

/// The process-wide pool. Its threads start on demand and end when they have been idle for a second.
class PLINTH_EXPORT ThreadPool {
public:
    static ThreadPool& get();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    /// The number of parts of a job: one for each hardware thread.
    int threadCount() const;

    /// Runs the job and returns when it is done; the calling thread takes parts too, so jobs may nest and several
    /// threads may run jobs at once. When parts throw, the first exception is thrown on once all parts have ended,
    /// and `finalize` is not called.
    void run(ThreadedAlg& job);

private:
    ThreadPool();

    class Workers;
    Workers* mWorkers;
};

}  // namespace skUtil
