#include "platform/content/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/JsonAccess.h"

namespace {

using Platform::Content::Node;
using Platform::Content::PointerJoin;

// A node's pointer is the path of keys and indices that led to it, escaped,
// whether it fits in the node or not, and whether the value is there or not.
TEST(NodeTest, PointersNameThePathThatLedThereAtAnyLength) {
    const std::string file = "templates/deep.json";
    nlohmann::json json = {{"a/b", {{"c~d", {1, 2, 3}}}}};
    nlohmann::json* deep = &json["deep"];
    for (int i = 0; i < 30; ++i) deep = &(*deep)["level"];  // 30 x "/level" is past what a node holds inline
    *deep = "bottom";
    const Node root = Platform::Content::detail::NodeAccess::Make(&json, &file, "");

    std::string longPointer = "/deep";
    Node walked = root.Get("deep");
    for (int i = 0; i < 30; ++i) {
        walked = walked.Get("level");
        longPointer = PointerJoin(longPointer, "level");
    }
    struct Case {
        Node node;
        std::string pointer;
        bool present;
    };
    const std::vector<Case> cases = {
        {root, "", true},
        {root.Get("a/b"), "/a~1b", true},
        {root.Get("a/b").Get("c~d")[2], "/a~1b/c~0d/2", true},
        {root.Get("a/b").Get("c~d")[7], "/a~1b/c~0d/7", false},
        {root.Get("missing").Get("x~/y")[0], "/missing/x~0~1y/0", false},
        {walked, longPointer, true},
        {walked.Get("beyond")[12], longPointer + "/beyond/12", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        EXPECT_EQ(c.node.Pointer(), c.pointer);
        EXPECT_EQ(c.node.IsMissing(), !c.present);
        EXPECT_EQ(c.node.File(), file);
    }
    ASSERT_GT(longPointer.size(), 100u);
    EXPECT_EQ(walked.AsString(), "bottom");
    const Node copy = walked;  // a long pointer survives a copy
    EXPECT_EQ(copy.Pointer(), longPointer);
}

}  // namespace
