// The desktop keys in an operation scene: each presses its HUD button, so it
// runs the button's own handler (the same time scale, pictures and mute as a
// tap), and a hidden or unusable button takes no key.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/SceneComponents/GameManager.h"
#include "teeth/Systems/EmitterSystem.h"
#include "tests/teeth/TeethSceneFixture.h"

namespace TeethTest {
namespace {

namespace S = Teeth::Systems;
using Platform::Key;
using Platform::KeyBit;

class TeethHudKeys : public TeethSceneFixture {
protected:
    // The fixture's HUD piles every widget on one spot; as in the game, only the
    // buttons take taps (and so keys) there.
    void StartWithButtonsOnTop() {
        StartScene();
        for (const auto& object : runtime->Objects())
            if (object && !object->GetComponent<Platform::Button>())
                if (auto* graphic = object->GetComponent<Platform::Graphic>()) graphic->raycastTarget = false;
        // Side by side, as in the game's top corners.
        const std::pair<Platform::Button*, float> buttons[] = {{&Must(hud->pauseButton), -300.0f},
                                                               {&Must(hud->soundButton), 300.0f}};
        for (const auto& [button, x] : buttons) {
            auto& rect = Must(button->gameObject().GetComponent<Platform::RectTransform>());
            rect.anchoredPosition = {x, 800.0f};
            rect.sizeDelta = {150.0f, 150.0f};
        }
    }
    // One frame with the key down, the pointer up and away from the HUD.
    void PressKey(Key key) {
        runtime->input().SetSample({false, {1.0f, 1.0f}, KeyBit(key)});
        Frames();
        runtime->input().SetSample({false, {1.0f, 1.0f}, 0});
    }
    // What the pause and sound handlers change, as one comparable line.
    std::string State() {
        const Platform::Image& pausePicture = Must(Must(hud->pauseButton).image());
        const Platform::Image& soundPicture = Must(Must(hud->soundButton).image());
        return "scale " + std::to_string(Platform::Time::TimeScale()) + ", paused " +
               std::to_string(System<S::EmitterSystem>().GamePause()) + ", pause picture " +
               (pausePicture.sprite == hud->playSprite    ? "play"
                : pausePicture.sprite == hud->pauseSprite ? "pause"
                                                          : "other") +
               ", mute " + std::to_string(SceneComponents::GameManager::Instance().mute) + ", sound picture " +
               Must(soundPicture.sprite.get()).name;
    }
};

TEST_F(TeethHudKeys, EachKeyDoesWhatATapOnItsButtonDoes) {
    StartWithButtonsOnTop();
    Platform::Button& pauseButton = Must(hud->pauseButton);
    Platform::Button& soundButton = Must(hud->soundButton);
    const std::vector<std::pair<Key, Platform::Button*>> cases = {
        {Key::Escape, &pauseButton}, {Key::P, &pauseButton}, {Key::M, &soundButton}};
    for (const auto& [key, button] : cases) {
        SCOPED_TRACE(std::string(Platform::KeyName(key)));
        for (int press = 0; press < 2; ++press) {  // on, then off again
            const std::string before = State();
            ASSERT_TRUE(button->Click());
            const std::string tapped = State();
            ASSERT_NE(tapped, before);
            ASSERT_TRUE(button->Click());
            ASSERT_EQ(State(), before);
            PressKey(key);
            EXPECT_EQ(State(), tapped) << "the key runs the button's handler";
            PressKey(key);
            EXPECT_EQ(State(), before);
        }
    }
}

TEST_F(TeethHudKeys, AHiddenOrUnusableButtonTakesNoKey) {
    StartWithButtonsOnTop();
    Platform::Button& pauseButton = Must(hud->pauseButton);
    Platform::Button& soundButton = Must(hud->soundButton);
    const std::vector<std::pair<const char*, std::function<void(bool)>>> modes = {
        {"hidden",
         [&](bool off) {
             pauseButton.gameObject().SetActive(!off);
             soundButton.gameObject().SetActive(!off);
         }},
        {"not interactable",
         [&](bool off) {
             pauseButton.interactable = !off;
             soundButton.interactable = !off;
         }},
        {"picture off",
         [&](bool off) {
             Must(pauseButton.image()).enabled = !off;
             Must(soundButton.image()).enabled = !off;
         }},
    };
    for (const auto& [name, spoil] : modes) {
        SCOPED_TRACE(name);
        const std::string before = State();
        spoil(true);
        PressKey(Key::P);
        PressKey(Key::M);
        EXPECT_EQ(State(), before);
        spoil(false);
        PressKey(Key::P);
        EXPECT_NE(State(), before) << "usable again";
        PressKey(Key::P);
    }
}

}  // namespace
}  // namespace TeethTest
