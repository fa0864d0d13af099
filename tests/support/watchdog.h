#pragma once
// A guard for a step that must not wait: the test program ends with a
// message when the step has not returned within a minute, so that a step
// that waits for ever (on a pipe, a device) fails the suite instead of
// hanging it. No step is timed by it.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace tarvel::testing {

// Ends the test program when what it guards has not ended within a minute:
// a step that waits for ever (on a pipe, a device) fails the suite instead of
// hanging it.
class Watchdog {
public:
    explicit Watchdog(std::string what)
        : thread_([this, what = std::move(what)] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!ended_.wait_for(lock, std::chrono::minutes(1), [this] { return done_; })) {
                  std::fprintf(stderr, "still waiting after a minute: %s\n", what.c_str());
                  std::_Exit(3);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace tarvel::testing
