// The primary pointer: edges of press and release, as seen in the frame.

#include <vector>

#include "platform/input/Input.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace CoreTest {
namespace {

// One frame's reading of the three pointer queries. The defaulted comparison lets whole recordings
// be compared as vectors.
struct Seen {
    bool down, held, up;
    friend bool operator==(const Seen&, const Seen&) = default;
};

class Pointer : public CoreFixture {};

TEST_F(Pointer, DownAndUpLastOneFrameWhileHeldFollowsTheSample) {
    std::vector<Seen> seen;
    glm::vec2 position{0.0f};
    NewProbe("reader").onUpdate = [&](Probe&) {
        seen.push_back({Input::GetPointerDown(), Input::GetPointer(), Input::GetPointerUp()});
        position = Input::GetPointerPosition();
    };
    // The sample is set before its frame runs, so the reader sees it in that frame's Update. The
    // list holds a two-frame press and a one-frame press.
    for (bool pressed : {false, true, true, false, false, true, false}) {
        runtime.input().SetSample({pressed, {12.0f, 34.0f}});
        Frames(1);
    }
    // Held is already true in the frame of the down edge and already false in the frame of the up
    // edge.
    const std::vector<Seen> expected{{false, false, false}, {true, true, false},   {false, true, false},
                                     {false, false, true},  {false, false, false}, {true, true, false},
                                     {false, false, true}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(position, glm::vec2(12.0f, 34.0f));
}

}  // namespace
}  // namespace CoreTest
