// The content folder the game ships: it loads through the game's registry with
// every check, and the patients it offers work as templates.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/RegisterContentTypes.h"
#include "platform/content/CheckContent.h"
#include "platform/content/TypeRegistry.h"
#include "platform/synth/SynthProviders.h"
#include "shell/RegisterContentTypes.h"
#include "teeth/RegisterContentTypes.h"

namespace ShippedContentTest {
namespace {

Platform::Content::TypeRegistry& GameRegistry() {
    static Platform::Content::TypeRegistry& registry = [] () -> Platform::Content::TypeRegistry& {
        Platform::Content::TypeRegistry& global = Platform::Content::TypeRegistry::Global();
        Shell::RegisterContentTypes(global);
        Frame::RegisterContentTypes(global);
        Teeth::RegisterContentTypes(global);
        Platform::SynthProviders::Install(global);
        return global;
    }();
    return registry;
}

TEST(ShippedContent, LoadsWithoutFaults) {
    const std::vector<std::string> faults = Platform::Content::CheckContent(GameRegistry(), ZC_SHIPPED_CONTENT);
    std::string all;
    for (const std::string& fault : faults) all += fault + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

}  // namespace
}  // namespace ShippedContentTest
