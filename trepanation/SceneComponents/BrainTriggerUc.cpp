/*
 * Physics callbacks keep hasBrain current for BrainSystem to poll; it starts false and turns true
 * only once a stay callback reports the tagged collider.
 */
#include "trepanation/SceneComponents/BrainTriggerUc.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Trepanation::SceneComponents {

void BrainTriggerUc::OnTriggerStay(Platform::Collider& other) {
    if (other.gameObject().CompareTag(BrainTag)) hasBrain = true;
}

void BrainTriggerUc::OnTriggerExit(Platform::Collider& other) {
    if (other.gameObject().CompareTag(BrainTag)) hasBrain = false;
    other.transform().SetParent(nullptr, true);
}

}  // namespace Trepanation::SceneComponents
