/*
 * Checks the finish screen and the pause control on a HUD built in code inside a booted runtime.
 * Input goes in through shared manager instances: patient data in the fixture, completion flags in
 * the test. Results are read back from the HUD's widgets and the global time scale.
 */
#include <gtest/gtest.h>

#include "operation/hud/FinishScreen.h"
#include "operation/hud/HudControls.h"
#include "shell/Data/ZombieData.h"
#include "shell/SceneComponents/LevelManager.h"
#include "shell/SceneComponents/ZombieManager.h"
#include "tests/operation/OperationFixture.h"

namespace OperationTest {
namespace {

class PlainHud final : public Platform::Cloneable<PlainHud, Operation::OperationHudUc> {};

class FinishScreenTest : public OperationFixture {
protected:
    void SetUp() override {
        // The base SetUp has to come first, because it creates the runtime that Boot drives.
        OperationFixture::SetUp();
        Boot();
        auto patients = std::make_shared<Data::ZombieData>();
        patients->zombieSettings.resize(5);
        // Only entry 0 of the five gets a picture, so the avatar check below holds only if Fill
        // picks that entry.
        patients->zombieSettings[0].zombieAvatar = Platform::Sprite::Solid("patient0", glm::vec4(1.0f));
        SceneComponents::ZombieManager::Instance().zombieData = patients;
        GameObject& canvas = MakeCanvas();
        hud = &canvas.AddComponent<PlainHud>();
        FillHud(*hud, canvas);
    }
    PlainHud* hud = nullptr;
};

TEST_F(FinishScreenTest, MarksBarStampAndMoneyFollowTheOperationsDone) {
    struct Case {
        bool teeth, limb, trepanation;
        int done;
    } cases[] = {{true, false, false, 1}, {true, true, false, 2}, {true, true, true, 3}};
    for (const Case& c : cases) {
        auto& level = SceneComponents::LevelManager::Instance();
        level.teethComplete = c.teeth;
        level.limbComplete = c.limb;
        level.trepanationComplete = c.trepanation;
        EXPECT_EQ(Operation::FinishScreen::Fill(*hud), c.done);
        EXPECT_EQ(Must(hud->teethCheckMark).enabled, c.teeth);
        EXPECT_EQ(Must(hud->handCheckMark).enabled, c.limb);
        EXPECT_EQ(Must(hud->brainCheckMark).enabled, c.trepanation);
        EXPECT_FLOAT_EQ(Must(hud->progressBar).fillAmount(), static_cast<float>(c.done) / 3.0f);
        EXPECT_EQ(Must(hud->stamp).enabled, c.done == 3);
        EXPECT_EQ(Must(hud->moneyText).enabled, c.done == 3);
        // FillHud leaves this object inactive, so the first case shows that Fill switches it on.
        EXPECT_TRUE(Must(hud->finishScreenParent).ActiveSelf());
        EXPECT_EQ(Must(Must(hud->avatar).sprite.get()).name, "patient0");
    }
}

TEST_F(FinishScreenTest, PauseTogglesTheTimeScaleAndThePicture) {
    // The flag goes in by reference and the call flips it, so a second call with the same variable
    // must undo the first, time scale and picture included.
    bool paused = false;
    Operation::HudControls::TogglePause(paused, *hud);
    EXPECT_TRUE(paused);
    EXPECT_EQ(Platform::Time::TimeScale(), 0.0f);
    EXPECT_EQ(Must(Must(hud->pauseButton).image()).sprite, hud->playSprite);
    Operation::HudControls::TogglePause(paused, *hud);
    EXPECT_FALSE(paused);
    EXPECT_EQ(Platform::Time::TimeScale(), 1.0f);
    EXPECT_EQ(Must(Must(hud->pauseButton).image()).sprite, hud->pauseSprite);
}

}  // namespace
}  // namespace OperationTest
