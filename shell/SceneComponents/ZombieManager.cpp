/*
 * Answers which hand and avatar the current patient has, and moves the roster on at day's end. The
 * getters go through CurrentSettings, which checks the patient index on each call. A hand chosen
 * today takes the place of both of the patient's own hands until ResetData drops it.
 */
#include "shell/SceneComponents/ZombieManager.h"

#include <stdexcept>
#include <string>

namespace SceneComponents {

const Data::ZombieData::ZombieSettingsStruct& ZombieManager::CurrentSettings() const {
    if (!zombieData) throw std::logic_error("ZombieManager: zombieData is not set");
    const auto& settings = zombieData->zombieSettings;
    if (zombieIndex < 0 || static_cast<std::size_t>(zombieIndex) >= settings.size())
        throw std::out_of_range("ZombieManager: zombieIndex " + std::to_string(zombieIndex) +
                                " is outside zombieSettings (" + std::to_string(settings.size()) + " patients)");
    // The reference points into zombieData's own list, so it must not be kept across a change of
    // that asset.
    return settings[static_cast<std::size_t>(zombieIndex)];
}

Platform::Ref<Platform::GameObject> ZombieManager::ChosenHandOr(
    const Platform::Ref<Platform::GameObject>& fallback) const {
    if (!_handIndex) return fallback;
    const auto& hands = CurrentSettings().handPrefab;
    const int index = *_handIndex;
    if (index < 0 || static_cast<std::size_t>(index) >= hands.size())
        throw std::out_of_range("ZombieManager: hand index " + std::to_string(index) + " is outside handPrefab (" +
                                std::to_string(hands.size()) + " hands) of patient " + std::to_string(zombieIndex));
    return hands[static_cast<std::size_t>(index)];
}

// The fallback is looked up before the call, so a bad patient index throws even when a hand was
// chosen.
Platform::Ref<Platform::GameObject> ZombieManager::GetHand() const { return ChosenHandOr(CurrentSettings().hand); }

Platform::Ref<Platform::GameObject> ZombieManager::GetSpringHand() const {
    return ChosenHandOr(CurrentSettings().springHand);
}

std::shared_ptr<const Platform::Sprite> ZombieManager::GetAvatar() const { return CurrentSettings().zombieAvatar; }

void ZombieManager::IncrementZombieIndex() {
    const int next = zombieIndex + 1;
    // After index 4 comes 5, above the maximum, so the roster starts over at 0.
    zombieIndex = next > MaxZombieIndex ? 0 : next;
    if (zombieIndex == TutorialEndsAtIndex) tutorial = false;
}

void ZombieManager::ResetData() {
    zombieTooth.teethTop = nullptr;
    zombieTooth.teethBottom = nullptr;
    // A leftover index would pick from the next patient's handPrefab.
    _handIndex.reset();
}

}  // namespace SceneComponents
