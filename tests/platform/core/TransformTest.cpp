/*
 * Makes one object in a bare runtime and checks its name.
 */
#include <gtest/gtest.h>

#include "platform/scene/Runtime.h"

using namespace Platform;

TEST(Transform, Placeholder) {
    Runtime runtime;
    GameObject& a = GameObject::Create("a");
    EXPECT_EQ(a.name(), "a");
}
