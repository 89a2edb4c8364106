// The quality choice as the store remembers it, and what a damaged value reads as.

#include <gtest/gtest.h>

#include <optional>

#include "app/QualitySetting.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/Prefs.h"

namespace App {
namespace {

using Platform::QualityChoice;
using Platform::RenderQuality;

class QualitySettingTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Prefs::Use(&_store); }
    void TearDown() override { Platform::Prefs::Use(nullptr); }

    static AppOptions With(std::optional<QualityChoice> choice) {
        AppOptions options;
        options.Quality = choice;
        return options;
    }

    Platform::PersistentStore _store;  // in memory
};

TEST_F(QualitySettingTest, NothingStoredIsAutoStartingAtTheTop) {
    EXPECT_EQ(ResolveQualityChoice(With(std::nullopt)), QualityChoice::Auto);
    EXPECT_EQ(StartLevel(QualityChoice::Auto), RenderQuality::High);
    EXPECT_FALSE(_store.HasKey(QualityKey));  // reading writes nothing
}

TEST_F(QualitySettingTest, TheCommandLinesChoiceIsRememberedForLaterRuns) {
    for (QualityChoice choice : {QualityChoice::Low, QualityChoice::Medium, QualityChoice::High, QualityChoice::Auto}) {
        SCOPED_TRACE(std::string(Platform::QualityChoiceName(choice)));
        EXPECT_EQ(ResolveQualityChoice(With(choice)), choice);
        EXPECT_EQ(_store.GetInt(QualityKey), static_cast<int>(choice));
        EXPECT_EQ(ResolveQualityChoice(With(std::nullopt)), choice);
        if (choice != QualityChoice::Auto) {
            EXPECT_EQ(StartLevel(choice), static_cast<RenderQuality>(choice));
        }
    }
    // The game's own keys are left alone.
    for (const char* key : {"Money", "StartedMoney", "FurnitureIndex", "DecorIndex", "RoomIndex"})
        EXPECT_FALSE(_store.HasKey(key)) << key;
}

TEST_F(QualitySettingTest, AutoStartsWhereItLastSettled) {
    RememberAutoLevel(RenderQuality::Low);
    EXPECT_EQ(StartLevel(QualityChoice::Auto), RenderQuality::Low);
    EXPECT_EQ(StartLevel(QualityChoice::High), RenderQuality::High);  // a fixed choice is not moved by it
    RememberAutoLevel(RenderQuality::Medium);
    EXPECT_EQ(AutoStartLevel(), RenderQuality::Medium);
}

// A value no version of the game wrote (a hand-edited or damaged store) reads as the default.
TEST_F(QualitySettingTest, UnknownStoredValuesReadAsTheDefault) {
    for (int bad : {-1, 4, 99}) {
        SCOPED_TRACE(bad);
        _store.SetInt(QualityKey, bad);
        _store.SetInt(AutoQualityKey, bad);
        EXPECT_EQ(ResolveQualityChoice(With(std::nullopt)), QualityChoice::Auto);
        EXPECT_EQ(AutoStartLevel(), RenderQuality::High);
    }
    _store.SetInt(AutoQualityKey, 3);  // a choice's number, but no level
    EXPECT_EQ(AutoStartLevel(), RenderQuality::High);
}

}  // namespace
}  // namespace App
