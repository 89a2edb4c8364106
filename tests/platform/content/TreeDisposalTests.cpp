#include "platform/content/detail/TreeDisposal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/AllocationCounter.h"

namespace {

using Platform::Content::detail::FreeInBackground;
using Platform::Content::detail::WaitForBackgroundFrees;

// Objects in arrays in objects, deep and wide, with strings too long to sit
// inside their string: freeing it the library's way allocates a stack per
// container.
nlohmann::json BigTree() {
    nlohmann::json root = nlohmann::json::object();
    nlohmann::json* at = &root;
    for (int depth = 0; depth < 60; ++depth) {
        nlohmann::json& list = (*at)["children"];
        for (int i = 0; i < 20; ++i)
            list.push_back({{"name", "object number " + std::to_string(i) + " of a long list"},
                            {"position", {1, 2.5, -3}},
                            {"behaviours", {{{"type", "Teeth.SceneComponents.HammerUc"}, {"speed", 3}}}}});
        at = &list.back();
    }
    return root;
}

// Frames may run while a load's trees are freed: the freeing thread must not
// allocate. Handing over costs the same few allocations (the thread) whatever
// the size of what is freed.
TEST(TreeDisposalTest, FreeingInTheBackgroundAllocatesNothingForTheTrees) {
    auto handOver = [](std::vector<nlohmann::json> trees, std::vector<std::string> texts) {
        WaitForBackgroundFrees();
        const TestSupport::CountAllocations allocations;
        FreeInBackground(std::move(trees), std::move(texts));
        WaitForBackgroundFrees();
        return allocations.Count();
    };
    std::vector<nlohmann::json> small;
    small.push_back(nlohmann::json::array({1}));
    const long forSmall = handOver(std::move(small), {"x"});

    std::vector<nlohmann::json> big;
    for (int i = 0; i < 3; ++i) big.push_back(BigTree());
    std::vector<std::string> texts(50, std::string(1000, 'a'));
    const long forBig = handOver(std::move(big), std::move(texts));
    EXPECT_EQ(forBig, forSmall);
}

// Past the depth it empties itself, the tree is still freed (by the library).
TEST(TreeDisposalTest, TreesDeeperThanTheDrainAreFreedAllTheSame) {
    nlohmann::json deep = 0;
    for (int i = 0; i < 1000; ++i)
        deep = nlohmann::json::array({std::move(deep), "a string longer than the inline buffer"});
    std::vector<nlohmann::json> trees;
    trees.push_back(std::move(deep));
    FreeInBackground(std::move(trees));
    WaitForBackgroundFrees();  // the leak checker of the sanitizer build watches what is left
}

}  // namespace
