#include <plinth/ThreadPool.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace skUtil {
namespace {

/// Idle threads outlive their last job, and would crash a host that unloads their code. Elsewhere the linker sees to
/// it.
void keepLibraryLoaded() {
#ifdef _WIN32
    static const wchar_t inThisLibrary = 0;
    HMODULE library = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, &inThisLibrary,
                       &library);
#endif
}

}  // namespace

class ThreadPool::Workers {
public:
    const int parts = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    void runParts(ThreadedAlg& job) {
        Batch batch{job};
        std::unique_lock lock(mMutex);
        hire();
        mWaiting.push_back(&batch);
        mPosted.notify_all();
        while (batch.started < parts) runNextPart(batch, lock);
        mEnded.wait(lock, [&] { return batch.ended == parts; });
        if (batch.failure) std::rethrow_exception(batch.failure);
    }

private:
    struct Batch {
        ThreadedAlg& job;
        int started = 0;
        int ended = 0;
        std::exception_ptr failure = nullptr;
    };

    void hire() {
        try {
            for (; mThreads < parts - 1; ++mThreads) std::thread([this] { serve(); }).detach();
        } catch (const std::system_error&) {
            // With fewer threads the caller runs more of the parts itself.
        }
    }

    void serve() {
        std::unique_lock lock(mMutex);
        while (mPosted.wait_for(lock, std::chrono::seconds(1), [&] { return !mWaiting.empty(); }))
            runNextPart(*mWaiting.front(), lock);
        --mThreads;
    }

    void runNextPart(Batch& batch, std::unique_lock<std::mutex>& lock) {
        const int part = batch.started++;
        if (batch.started == parts) std::erase(mWaiting, &batch);

        lock.unlock();
        std::exception_ptr failure;
        try {
            batch.job.run(part, parts);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();

        if (!batch.failure) batch.failure = failure;
        if (++batch.ended == parts) mEnded.notify_all();
    }

    std::mutex mMutex;
    std::condition_variable mPosted;
    std::condition_variable mEnded;
    std::vector<Batch*> mWaiting;  ///< Batches with parts that nobody has started.
    int mThreads = 0;
};

// The workers are never destroyed: joining threads while a library unloads deadlocks on Windows.
ThreadPool::ThreadPool() : mWorkers(new Workers) { keepLibraryLoaded(); }

ThreadPool& ThreadPool::get() {
    static ThreadPool pool;
    return pool;
}

int ThreadPool::threadCount() const { return mWorkers->parts; }

void ThreadPool::run(ThreadedAlg& job) {
    job.prepare(threadCount());
    mWorkers->runParts(job);
    job.finalize();
}

}  // namespace skUtil
