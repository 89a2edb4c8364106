/*
 * Keeps a queue of jobs and feeds it to short-lived threads. A worker lowers its own priority,
 * takes the best job again and again, and leaves once the queue is empty; Add, Release and Wait
 * start workers up to the limit. One mutex guards the queue, the counts and the failures, and is
 * released while a job runs. Wait and Stop both go through JoinAll, which joins the threads after
 * the last worker has signed off.
 */
#include "platform/synth/SynthBackground.h"

#include <algorithm>
#include <system_error>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/content/detail/UsableCores.h"

namespace Platform {
namespace {

// Background threads yield to the main thread: on two cores the start and the
// first frames keep a core while the rest is made.
constexpr int BackgroundNice = 10;

void LowerThisThread() {
    // On Linux a thread id given with PRIO_PROCESS changes that one thread, so the main thread
    // keeps its priority.
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, thread, BackgroundNice);  // best effort
}

}  // namespace

SynthBackground::~SynthBackground() { Stop(); }

SynthBackground& SynthBackground::Process() {
    static SynthBackground work;
    return work;
}

std::size_t SynthBackground::UsableCores() { return Content::detail::UsableCores(); }

void SynthBackground::Add(int rank, double cost, Job job) {
    const std::lock_guard<std::mutex> guard(_lock);
    // The running number breaks ties, so jobs equal in rank and cost run in the order they were
    // added.
    _queue.push_back({rank, cost, _added++, std::move(job)});
    if (!_held) StartWorkers();
}

void SynthBackground::StartWorkers() {
    // Workers already running count towards the target: with four usable cores, three queued jobs
    // and one worker, two more start.
    const std::size_t wanted = std::min(UsableCores(), _queue.size());
    while (_workers < wanted) {
        try {
            _threads.emplace_back([this] {
                LowerThisThread();
                Work();
            });
            // Counting after the start is sound because the caller holds _lock, which the new
            // thread needs before it can lower the count.
            ++_workers;
        } catch (const std::system_error&) {
            return;  // no thread to be had: the jobs wait for the threads there are, or for Wait
        }
    }
}

void SynthBackground::Hold() {
    const std::lock_guard<std::mutex> guard(_lock);
    _held = true;
}

void SynthBackground::Release() {
    const std::lock_guard<std::mutex> guard(_lock);
    _held = false;
    StartWorkers();
}

bool SynthBackground::TakeNext(Job& job) {
    if (_queue.empty()) return false;
    auto best = std::min_element(_queue.begin(), _queue.end(), [](const Entry& a, const Entry& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.cost != b.cost) return a.cost < b.cost;
        return a.order < b.order;
    });
    job = std::move(best->job);
    _queue.erase(best);
    return true;
}

void SynthBackground::RunQueued(std::unique_lock<std::mutex>& lock) {
    Job job;
    while (TakeNext(job)) {
        lock.unlock();
        std::string failure;
        try {
            failure = job();
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "a background job failed";
        }
        // Destroys what the job captured while the lock is still released.
        job = nullptr;
        lock.lock();
        if (!failure.empty()) _failures.push_back(std::move(failure));
    }
}

void SynthBackground::Work() {
    std::unique_lock<std::mutex> lock(_lock);
    RunQueued(lock);
    // The lock is held from finding the queue empty to this decrement, so a job added later sees
    // the lower count and can start a new worker.
    --_workers;
    _idle.notify_all();
}

void SynthBackground::JoinAll(std::unique_lock<std::mutex>& lock) {
    _idle.wait(lock, [this] { return _workers == 0; });
    std::vector<std::thread> threads;
    threads.swap(_threads);
    lock.unlock();
    for (std::thread& thread : threads) thread.join();  // each has left Work
    lock.lock();
}

void SynthBackground::Wait() {
    std::unique_lock<std::mutex> lock(_lock);
    _held = false;
    StartWorkers();
    JoinAll(lock);
    // Whatever no thread took (none could be started) is run here.
    RunQueued(lock);
}

void SynthBackground::Stop() {
    std::unique_lock<std::mutex> lock(_lock);
    // Emptied before waiting, so that workers leave after their current job.
    _queue.clear();
    JoinAll(lock);
}

std::size_t SynthBackground::Queued() const {
    const std::lock_guard<std::mutex> guard(_lock);
    return _queue.size();
}

std::vector<std::string> SynthBackground::TakeFailures() {
    const std::lock_guard<std::mutex> guard(_lock);
    std::vector<std::string> failures;
    failures.swap(_failures);
    return failures;
}

}  // namespace Platform
