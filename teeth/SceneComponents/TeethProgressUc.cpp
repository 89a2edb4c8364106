/*
 * Measures how far the rotten teeth are gone by comparing this object's child count with the one
 * taken in Start. Update turns the difference into a share and eases the bar toward it. At full
 * share it hides the bar's parent, sets `completed` and destroys the remaining children; later
 * calls return at once.
 */
#include "teeth/SceneComponents/TeethProgressUc.h"

#include <algorithm>

#include "operation/components/Glide.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace Teeth::SceneComponents {

void TeethProgressUc::Start() {
    if (Platform::GameObject* foreground = Platform::GameObject::Find("Foreground"))
        _run->barForeground = Platform::Ref<Platform::Image>(foreground->GetComponent<Platform::Image>());
    _run->startCount = transform().ChildCount() - TeethMayStay;
    if (Platform::Image* bar = _run->barForeground.Get()) bar->SetFillAmount(0.0f);
}

void TeethProgressUc::Update() {
    if (completed) return;
    Platform::Transform& teeth = transform();
    // With 50 teeth at the start, startCount is 30; when 35 are left the share is 1 - 15/30 = 0.5.
    const int left = teeth.ChildCount();
    // A template with no more than TeethMayStay teeth counts as done at once.
    const float progress = _run->startCount > 0
                               ? 1.0f - static_cast<float>(left - TeethMayStay) / static_cast<float>(_run->startCount)
                               : 1.0f;
    _run->progress = std::clamp(progress, 0.0f, 1.0f);
    Platform::Image* bar = _run->barForeground.Get();
    if (_run->progress >= 1.0f) {
        if (bar != nullptr)
            if (Platform::Transform* barParent = bar->transform().Parent()) barParent->gameObject().SetActive(false);
        completed = true;
        for (int i = 0; i < left; ++i) Platform::GameObject::Destroy(teeth.GetChild(i).gameObject());
    }
    if (bar != nullptr) {
        const float t = Operation::GlideFactor(BarRate, Platform::Time::DeltaTime());
        const float fill = bar->fillAmount();
        bar->SetFillAmount(std::clamp(fill + (_run->progress - fill) * t, 0.0f, 1.0f));
    }
}

}  // namespace Teeth::SceneComponents
