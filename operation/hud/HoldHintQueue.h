#pragma once
// The hold hint's pending presses. Every hold request asks for the cursor's
// press animation one second of scaled time later; asked every frame, one
// request a frame is pending for a second. They wait here, in a fixed ring, and
// one routine counts them down, instead of one routine (and its heap frame) each.
//
// A request counts from the frame after the one it was made in, as a routine's
// wait does, and is due once its remaining time has reached 0 (within the
// tolerance a routine's wait allows, Time::WaitTolerance).

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/time/Time.h"

namespace Operation {

class HoldHintQueue {
public:
    // Requests a frame at most; a second would be due in the same frame. More than
    // this within a second (over 250 frames a second) drop the newest.
    static constexpr std::size_t Capacity = 256;

    void Add(float delaySeconds, std::int64_t frame) {
        if (_count > 0 && At(_count - 1).Frame == frame) return;
        if (_count == Capacity) return;
        At(_count) = {static_cast<double>(delaySeconds), frame};
        ++_count;
    }

    // One routine step of `frame`: every request made before it waits `deltaTime`
    // more. True when some request fell due (and is gone).
    bool Step(float deltaTime, std::int64_t frame) {
        bool due = false;
        for (std::size_t i = 0; i < _count; ++i) {
            Request& request = At(i);
            if (request.Frame == frame || Due(request)) continue;
            request.Remaining -= static_cast<double>(deltaTime);
            due |= Due(request);
        }
        // Due ones are the oldest: they all started with the same delay.
        while (_count > 0 && Due(At(0)) && At(0).Frame != frame) {
            _head = (_head + 1) % Capacity;
            --_count;
        }
        return due;
    }

    std::size_t Pending() const { return _count; }

private:
    struct Request {
        double Remaining = 0.0;  // scaled seconds still to wait; double, as it sums frame times
        std::int64_t Frame = 0;  // the frame it was made in
    };
    static bool Due(const Request& request) { return request.Remaining <= Platform::Time::WaitTolerance; }
    Request& At(std::size_t i) { return _requests[(_head + i) % Capacity]; }

    std::array<Request, Capacity> _requests{};
    std::size_t _head = 0;
    std::size_t _count = 0;
};

}  // namespace Operation
