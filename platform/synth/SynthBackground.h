#pragma once
// The work of making sounds and pictures after a start, so that the first
// frame need not wait for it: one queue for the process, run by low-priority
// threads (one per usable core, `taskset` honoured) that leave the main thread
// the processor it needs. Jobs run lowest rank first, the cheapest first within
// a rank, each once.
//
//   Platform::SynthBackground& work = Platform::SynthBackground::Process();
//   work.Add(0, cost, [clip] { clip->Deliver(...); return std::string(); });
//   work.Wait();  // everything made (tests that listen, scripted screenshots)
//   work.Stop();  // the run ends: drop what has not started, finish what has
//
// A job returns "" or a message saying why it failed; messages are kept for
// the caller to report from its own thread (TakeFailures).

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Platform {

class SynthBackground {
public:
    using Job = std::function<std::string()>;

    SynthBackground() = default;
    SynthBackground(const SynthBackground&) = delete;
    SynthBackground& operator=(const SynthBackground&) = delete;
    ~SynthBackground();  // Stop

    // The queue the game's providers use.
    static SynthBackground& Process();

    void Add(int rank, double cost, Job job);
    // While held, jobs are queued and not started (a start keeps both cores
    // for the load it is in); Release starts them. Wait releases first.
    void Hold();
    void Release();
    // Until every job added so far has run. Without threads (none could be
    // started) the caller runs them.
    void Wait();
    // Drops the jobs not started and waits for the running ones; later Adds
    // are run again as usual.
    void Stop();

    std::size_t Queued() const;  // added and not yet started
    std::vector<std::string> TakeFailures();

    // Threads at most: the usable cores, at least one.
    static std::size_t UsableCores();

private:
    struct Entry {
        int rank = 0;
        double cost = 0.0;
        std::size_t order = 0;
        Job job;
    };

    void Work();
    bool TakeNext(Job& job);  // with _lock held
    // Runs every job left in the queue, unlocking around each; with _lock held.
    void RunQueued(std::unique_lock<std::mutex>& lock);
    void JoinAll(std::unique_lock<std::mutex>& lock);
    void StartWorkers();  // with _lock held

    mutable std::mutex _lock;
    std::condition_variable _idle;
    std::vector<Entry> _queue;
    std::vector<std::thread> _threads;
    std::vector<std::string> _failures;
    std::size_t _added = 0;
    std::size_t _workers = 0;  // threads still in Work
    bool _held = false;
};

}  // namespace Platform
