/*
 * Checks that reference fields of live behaviours can be found by path through the content type
 * registry. Each test fills its own registry, builds the reflection on it, and compares the
 * answers with the pointers the behaviours really hold. Paths are field names, joined with a dot
 * where a field is a registered struct. The last test runs a whole play script with this
 * reflection in place.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "HarnessFixture.h"
#include "app/harness/ContentFieldReflection.h"
#include "platform/content/TypeRegistry.h"

namespace {

// A HUD whose buttons sit in struct fields, like the office's upgrade rows.
struct Row {
    Platform::Ref<Platform::Button> button;
    Platform::Ref<Platform::Text> costText;
};
class RowsUc final : public Platform::Cloneable<RowsUc, Platform::Behaviour> {
public:
    // Both rows have the same type, so only the path tells first.button from second.button.
    Row first;
    Row second;
};

using App::Harness::ContentFieldReflection;
using App::Harness::FieldReference;

// The test HUD registered the way game types register for content files.
void Register(Platform::Content::TypeRegistry& registry) {
    // The order of these calls is the order in which the fields are listed: okButton is expected
    // at index 0 and hiddenImage at index 3.
    registry.Behaviour<HarnessTest::EmitterUc>("Test.Hud.EmitterUc")
        .Field("okButton", &HarnessTest::EmitterUc::okButton)
        .Field("panel", &HarnessTest::EmitterUc::panel)
        .Field("label", &HarnessTest::EmitterUc::label)
        .Field("hiddenImage", &HarnessTest::EmitterUc::hiddenImage);
    // A plain number, registered to show that a known field still does not count as a reference.
    registry.Behaviour<HarnessTest::MoverUc>("Test.MoverUc").Field("speed", &HarnessTest::MoverUc::speed);
    registry.Struct<Row>("Test.Row").Field("button", &Row::button).Field("costText", &Row::costText);
    registry.Behaviour<RowsUc>("Test.RowsUc").Field("first", &RowsUc::first).Field("second", &RowsUc::second);
}

TEST(ContentFieldReflection, NamesTypesAsTheyAreRegistered) {
    HarnessTest::Game game;
    Platform::Content::TypeRegistry registry;
    Register(registry);
    const ContentFieldReflection reflection(&registry);
    auto* hud = game.runtime.FindObjectOfType<HarnessTest::EmitterUc>();
    auto* points = game.runtime.FindObjectOfType<HarnessTest::PointsUc>();
    ASSERT_TRUE(hud && points);
    EXPECT_EQ(reflection.RegisteredName(*hud), "Test.Hud.EmitterUc");
    // A type the registry does not know gives an empty name rather than an error.
    EXPECT_EQ(reflection.RegisteredName(*points), "");
    // A number field is no reference, whatever the registry can read.
    auto* mover = game.runtime.FindObjectOfType<HarnessTest::MoverUc>();
    ASSERT_TRUE(mover);
    EXPECT_FALSE(reflection.HasReference(*mover, "speed"));
    EXPECT_FALSE(reflection.HasReference(*points, "goal"));  // not registered at all
}

TEST(ContentFieldReflection, ReadsTheReferenceFieldsOfALiveBehaviour) {
    HarnessTest::Game game;
    Platform::Content::TypeRegistry registry;
    Register(registry);
    const ContentFieldReflection reflection(&registry);
    auto* hud = game.runtime.FindObjectOfType<HarnessTest::EmitterUc>();
    ASSERT_TRUE(hud);
    EXPECT_TRUE(reflection.HasReference(*hud, "okButton"));
    EXPECT_EQ(reflection.Reference(*hud, "okButton"), hud->okButton.Get());
    EXPECT_EQ(reflection.Reference(*hud, "panel"), hud->panel.Get());
    // An unknown path gives null, and so does a known field that is not set; HasReference tells
    // the two apart.
    EXPECT_EQ(reflection.Reference(*hud, "missing"), nullptr);
    std::vector<FieldReference> fields;
    reflection.References(*hud, fields);
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[0].path, "okButton");
    EXPECT_EQ(fields[3].path, "hiddenImage");
    EXPECT_EQ(fields[3].target, hud->hiddenImage.Get());
}

TEST(ContentFieldReflection, WalksIntoStructFields) {
    HarnessTest::Game game;
    Platform::Content::TypeRegistry registry;
    Register(registry);
    const ContentFieldReflection reflection(&registry);
    auto* ok = game.runtime.FindObjectOfType<HarnessTest::EmitterUc>();
    ASSERT_TRUE(ok);
    auto& rows = Platform::GameObject::Create("Rows").AddComponent<RowsUc>();
    // Only this one of the four references is set, so the others show how empty fields are
    // treated.
    rows.second.button = ok->okButton;

    EXPECT_TRUE(reflection.HasReference(rows, "second.button"));
    // The field exists although it points at nothing, so it counts as a reference while its target
    // below is null.
    EXPECT_TRUE(reflection.HasReference(rows, "first.button"));
    EXPECT_FALSE(reflection.HasReference(rows, "second"));  // a struct, not a reference
    EXPECT_FALSE(reflection.HasReference(rows, "second.nothing"));
    EXPECT_EQ(reflection.Reference(rows, "second.button"), ok->okButton.Get());
    EXPECT_EQ(reflection.Reference(rows, "first.button"), nullptr);
    std::vector<FieldReference> fields;
    reflection.References(rows, fields);
    // Two rows of two references make four entries, empty ones included. They come row by row,
    // first.button, first.costText, second.button, second.costText, which puts second.button at
    // index 2.
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[2].path, "second.button");
}

TEST(ContentFieldReflection, ThePlayScriptRunsOverTheRegistry) {
    Platform::Content::TypeRegistry registry;
    // Register leaves PointsUc out, and the naming test relies on that, so the type is added for
    // this test alone.
    Register(registry);
    // PointsUc.goal is a field target of the script.
    registry.Behaviour<HarnessTest::PointsUc>("Test.PointsUc").Field("goal", &HarnessTest::PointsUc::goal);
    const ContentFieldReflection reflection(&registry);
    // Tracking Box puts its position into the snapshots, where the check below reads it. The
    // reflection goes in last, so the script's field targets are looked up through the registry.
    const auto result = HarnessTest::RunScript(HarnessTest::PlayScript, {"Box"}, 1, nullptr, {}, &reflection);
    ASSERT_EQ(result.exitCode, 0) << result.message;
    // The first snapshot is the one examined: the label must already read pressed, and Box must
    // stand at x = 3.
    const auto pressed = nlohmann::ordered_json::parse(result.snapshots.front());
    EXPECT_EQ(pressed["hud"]["label"]["text"], "pressed");
    EXPECT_NEAR(pressed["tracked"]["Box"]["position"][0].get<double>(), 3.0, 1e-3);
}

}  // namespace
