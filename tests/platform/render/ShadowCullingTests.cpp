// Which boxes can shadow which, and which lie wholly in another's shadow.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/ShadowCulling.h"

namespace Platform {
namespace {

// A unit cube's box moved to `centre` and scaled to `size`.
OrientedBox Box(glm::vec3 centre, glm::vec3 size, float turnDegrees = 0.0f) {
    glm::mat4 model = glm::translate(glm::mat4(1.0f), centre);
    model = glm::rotate(model, glm::radians(turnDegrees), glm::vec3(0, 1, 0));
    model = glm::scale(model, size);
    return OrientedBox::Of(model, glm::vec3(0.5f));
}

const glm::vec3 Down{0.0f, -1.0f, 0.0f};
const glm::vec3 Slanted = glm::normalize(glm::vec3(-0.33f, -0.74f, 0.58f));  // down, forward and left

TEST(ShadowCulling, WhatCanShadowWhat) {
    const OrientedBox floor = Box({0, -0.05f, 0}, {10, 0.1f, 10});
    const OrientedBox cube = Box({0, 1, 0}, {1, 1, 1});
    const OrientedBox ceiling = Box({0, 3.2f, 0}, {10, 0.1f, 10});
    // It spans z from 3.95 to 4.05. Slanted light runs towards +z, so this wall's shadow falls
    // away from the cube at the origin.
    const OrientedBox backWall = Box({0, 1.5f, 4}, {10, 3, 0.1f});
    // It spans y from -0.004 to 0.006 and so overlaps the floor, whose top is at 0. That small
    // overlap must not make the floor a caster.
    const OrientedBox lineOnFloor = Box({0, 0.001f, 1}, {5, 0.01f, 0.05f});  // sunk into the floor's top
    // A zero scale leaves the model matrix with a zero-length up axis, so the box's direction
    // there can't be had by normalising that column.
    const OrientedBox sheet = Box({0, 2, 0}, {2, 0.0f, 2});                  // no thickness
    struct Case {
        const char* Name;
        OrientedBox Caster, Receiver;
        glm::vec3 Light;
        bool Expected;
    } cases[] = {
        {"a cube over the floor", cube, floor, Down, true},
        {"the floor under a cube", floor, cube, Down, false},
        {"the ceiling over everything", ceiling, cube, Slanted, true},
        {"the back wall, everything on its lit side", backWall, cube, Slanted, false},
        {"the floor under a line sunk into it", floor, lineOnFloor, Slanted, false},
        {"a sheet over a cube", sheet, cube, Down, true},
        {"a cube beside the light's way past another", Box({3, 1, 0}, {1, 1, 1}), cube, Down, false},
        {"a turned cube over the floor", Box({0, 1, 0}, {1, 1, 1}, 45.0f), floor, Down, true},
        {"a ball resting on a sheet of floor", Box({0, 0.5f, 0}, {1, 1, 1}), Box({0, 0, 0}, {10, 0, 10}), Down, true},
        {"the sheet of floor under a ball resting on it", Box({0, 0, 0}, {10, 0, 10}), Box({0, 0.5f, 0}, {1, 1, 1}),
         Down, false},
    };
    for (const Case& c : cases) EXPECT_EQ(CanShadow(c.Caster, c.Receiver, c.Light), c.Expected) << c.Name;
}

// The argument order is turned round here: InShadowOf takes the shaded box first and the occluder
// second, while CanShadow takes the caster first. One uncovered part of the box is enough for
// false, as with the 5 wide cube under the 4 wide roof.
TEST(ShadowCulling, WhatLiesWhollyInAnotherBoxsShadow) {
    const OrientedBox ceiling = Box({0, 3.2f, 0}, {10, 0.1f, 10});
    const OrientedBox roof = Box({0, 3, 0}, {4, 0.0f, 4});  // a sheet
    struct Case {
        const char* Name;
        // This member hides the helper function Box inside the struct only; the initialisers below
        // still call the function.
        OrientedBox Box, Occluder;
        glm::vec3 Light;
        bool Expected;
    } cases[] = {
        {"a cube under the ceiling", Box({0, 1, 0}, {1, 1, 1}), ceiling, Slanted, true},
        {"a cube near the ceiling's edge, lit from the side", Box({4.6f, 1, -4.6f}, {1, 1, 1}), ceiling, Slanted,
         false},
        {"a post through the ceiling", Box({0, 3, 0}, {0.2f, 2, 0.2f}), ceiling, Down, false},
        {"a cube under a sheet", Box({0, 1, 0}, {1, 1, 1}), roof, Down, true},
        {"a cube wider than the sheet", Box({0, 1, 0}, {5, 1, 1}), roof, Down, false},
        {"a cube above the ceiling", Box({0, 5, 0}, {1, 1, 1}), ceiling, Down, false},
    };
    for (const Case& c : cases) EXPECT_EQ(InShadowOf(c.Box, c.Occluder, c.Light), c.Expected) << c.Name;
}

}  // namespace
}  // namespace Platform
