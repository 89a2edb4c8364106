/*
 * Passes each trigger contact with an object tagged as teeth on as one Kick, if it carries a
 * TeethUc.
 */
#include "teeth/SceneComponents/HammerUc.h"

#include "platform/scene/GameObject.h"
#include "teeth/SceneComponents/TeethUc.h"

namespace Teeth::SceneComponents {

void HammerUc::OnTriggerEnter(Platform::Collider& other) {
    if (!other.CompareTag(TeethTag)) return;
    if (TeethUc* tooth = other.gameObject().GetComponent<TeethUc>()) tooth->Kick();
}

}  // namespace Teeth::SceneComponents
