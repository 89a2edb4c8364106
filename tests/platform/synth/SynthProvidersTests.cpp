// The synthesiser as the content loader's maker of sounds and pictures.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/content/ContentFiles.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/EngineTypes.h"
#include "platform/content/TypeRegistry.h"
#include "platform/scene/Runtime.h"
#include "platform/synth/SynthProviders.h"
#include "platform/ui/Sprite.h"

namespace {

Platform::Content::ContentFiles Folder() {
    Platform::Content::ContentFiles files;
    files.Set("build.json", R"({"scenes": [{"index": 0, "scene": "empty"}]})");
    files.Set("scenes/empty.json", R"({"objects": []})");
    files.Set("sounds/teeth/knock.json", R"({"length": 0.25, "layers": [{"source": "sine", "pitch": 200}]})");
    files.Set("pictures/dot.json",
              R"({"size": [12, 10], "shapes": [{"type": "circle", "center": [6, 5], "radius": 4, "fill": "#fff"}]})");
    return files;
}

TEST(SynthProviders, MakeTheLoadersSoundsAndPictures) {
    Platform::Runtime runtime;
    Platform::Content::TypeRegistry registry;
    Platform::Content::RegisterEngineTypes(registry);
    Platform::SynthProviders::Install(registry);
    Platform::Content::ContentLibrary content(registry);
    ASSERT_TRUE(content.Load(Folder())) << (content.Faults().empty() ? "" : content.Faults().front());

    const auto knock = content.FindShared<Platform::AudioClip>("teeth/knock");
    ASSERT_NE(knock, nullptr);
    EXPECT_EQ(knock->frames(), 11025);
    EXPECT_EQ(knock->name(), "teeth/knock");
    EXPECT_GT(*std::max_element(knock->samples().begin(), knock->samples().end()), 0.5f);  // not the silent placeholder

    const auto dot = content.FindShared<Platform::Sprite>("dot");
    ASSERT_NE(dot, nullptr);
    ASSERT_TRUE(dot->HasPixels());  // not the grey placeholder
    EXPECT_EQ(dot->width, 12);
    EXPECT_EQ(dot->height, 10);
}

TEST(SynthProviders, ReportBrokenRecipesAsFaultsAtTheirPlace) {
    Platform::Runtime runtime;
    Platform::Content::TypeRegistry registry;
    Platform::Content::RegisterEngineTypes(registry);
    Platform::SynthProviders::Install(registry);
    Platform::Content::ContentLibrary content(registry);
    auto files = Folder();
    files.Set("sounds/teeth/knock.json", R"({"length": 0.25, "layers": [{"source": "sine", "pitch": "loud"}]})");
    files.Set("pictures/dot.json",
              R"({"size": [12, 10], "shapes": [{"type": "circle", "center": [6, 5], "fill": "#fff"}]})");
    EXPECT_FALSE(content.Load(files));
    const auto& faults = content.Faults();
    auto has = [&](const std::string& text) {
        return std::any_of(faults.begin(), faults.end(),
                           [&](const std::string& f) { return f.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("sounds/teeth/knock.json:/layers/0/pitch: expected a note name"))
        << ::testing::PrintToString(faults);
    EXPECT_TRUE(has("pictures/dot.json:/shapes/0: missing field \"radius\"")) << ::testing::PrintToString(faults);
}

}  // namespace
