/*
 * Turns the day's three completion flags into check marks, a count and a progress bar, then
 * activates the screen last, once its parts are set. Unset HUD references are skipped.
 */
#include "operation/hud/FinishScreen.h"

#include "shell/SceneComponents/LevelManager.h"
#include "shell/SceneComponents/ZombieManager.h"

namespace Operation {
namespace {

void SetShown(const Platform::Ref<Platform::Image>& image, bool shown) {
    if (Platform::Image* target = image.Get()) target->enabled = shown;
}

}  // namespace

int FinishScreen::Fill(OperationHudUc& hud) {
    if (Platform::Image* avatar = hud.avatar.Get())
        avatar->sprite = SceneComponents::ZombieManager::Instance().GetAvatar();

    const SceneComponents::LevelManager& level = SceneComponents::LevelManager::Instance();
    SetShown(hud.brainCheckMark, level.trepanationComplete);
    SetShown(hud.handCheckMark, level.limbComplete);
    SetShown(hud.teethCheckMark, level.teethComplete);

    const int done = (level.trepanationComplete ? 1 : 0) + (level.limbComplete ? 1 : 0) + (level.teethComplete ? 1 : 0);
    // These two are only switched on here; with fewer operations done they keep the state they
    // had.
    if (done == OperationsPerDay) {
        SetShown(hud.stamp, true);
        if (Platform::Text* money = hud.moneyText.Get()) money->enabled = true;
    }
    // Two operations done fill 2 / 3, about 0.67; without the casts, integer division would give
    // 0.
    if (Platform::Image* bar = hud.progressBar.Get())
        bar->SetFillAmount(static_cast<float>(done) / static_cast<float>(OperationsPerDay));
    if (Platform::GameObject* screen = hud.finishScreenParent.Get()) screen->SetActive(true);
    return done;
}

}  // namespace Operation
