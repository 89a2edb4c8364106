#include "platform/content/EngineTypes.h"

#include <string>
#include <vector>

#include "platform/content/TypeRegistry.h"
#include "platform/log/Log.h"
#include "platform/scene/Camera.h"
#include "platform/scene/MeshRenderer.h"

#if defined(ZC_CONTENT_WITH_PHYSICS)
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/SpringJoint.h"
#endif
#if defined(ZC_CONTENT_WITH_AUDIO)
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#endif
#if defined(ZC_CONTENT_WITH_ANIMATION)
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#endif
#if defined(ZC_CONTENT_WITH_UI)
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#endif

namespace Platform::Content {
namespace {

// Problems reported by the engine's own validators come as "<json path>: <rule>",
// relative to the value they checked.
[[maybe_unused]] void ReportProblems(const std::vector<std::string>& problems, CheckContext& context,
                                     bool (*keep)(const std::string&) = nullptr) {
    for (const std::string& problem : problems) {
        if (keep && !keep(problem)) continue;
        const std::size_t colon = problem.find(": ");
        if (colon == std::string::npos || problem.empty() || problem[0] != '/') context.FaultAt("", problem);
        else context.FaultAt(problem.substr(0, colon), problem.substr(colon + 2));
    }
}

void RegisterSceneTypes(TypeRegistry& registry) {
    registry.Enum<PrimitiveMesh>("PrimitiveMesh", {{"Cube", PrimitiveMesh::Cube},
                                                   {"Sphere", PrimitiveMesh::Sphere},
                                                   {"Capsule", PrimitiveMesh::Capsule},
                                                   {"Cylinder", PrimitiveMesh::Cylinder},
                                                   {"Plane", PrimitiveMesh::Plane},
                                                   {"Quad", PrimitiveMesh::Quad},
                                                   {"Room", PrimitiveMesh::Room}});
    registry.Struct<Material>("Material")
        .SharedFrom("material", "materials")
        .Field("name", &Material::name)
        .Field("shader", &Material::shader)
        .Field("color", &Material::color)
        .Field("emission", &Material::emission)
        .Field("smoothness", &Material::smoothness)
        .Range(0.0, 1.0)
        .Field("floats", &Material::floats)
        .AfterRead([](Material& material, CheckContext& context) {
            if (material.name.empty()) material.name = context.SharedName();
        });
    registry.Component<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("materials", &MeshRenderer::materials)
        .Field("enabled", &MeshRenderer::enabled);
    registry.Component<Light>("Light")
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Range(0.0, 100.0)
        .Field("ambient", &Light::ambient);
    registry.Component<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Range(1.0, 179.0)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Check([](const Camera& camera, CheckContext& context) {
            if (!(camera.nearClipPlane > 0.0f && camera.farClipPlane > camera.nearClipPlane))
                context.FaultAt("", "needs 0 < nearClipPlane < farClipPlane");
        });
}

#if defined(ZC_CONTENT_WITH_PHYSICS)
template <class C>
void ColliderFields(TypeBuilder<C> collider) {
    collider.Property("enabled", &Collider::enabled, &Collider::SetEnabled)
        .Property("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger)
        .Property("ignoreRaycast", &Collider::ignoreRaycast, &Collider::SetIgnoreRaycast)
        .Property("center", &Collider::center, &Collider::SetCenter);
}

template <class J>
void JointFields(TypeBuilder<J> joint) {
    joint.Property("connectedBody", &Joint::connectedBody, &Joint::SetConnectedBody)
        .Property("anchor", &Joint::anchor, &Joint::SetAnchor)
        .Property("connectedAnchor", &Joint::connectedAnchor, &Joint::SetConnectedAnchor)
        .Property("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor,
                  &Joint::SetAutoConfigureConnectedAnchor)
        .Property("breakForce", &Joint::breakForce, &Joint::SetBreakForce);
}

void RegisterPhysicsTypes(TypeRegistry& registry) {
    auto box = registry.Component<BoxCollider>("BoxCollider");
    ColliderFields(box);
    box.Property("size", &BoxCollider::size, &BoxCollider::SetSize);
    auto sphere = registry.Component<SphereCollider>("SphereCollider");
    ColliderFields(sphere);
    sphere.Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
    auto capsule = registry.Component<CapsuleCollider>("CapsuleCollider");
    ColliderFields(capsule);
    capsule.Property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius)
        .Property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight)
        .Property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection)
        .Range(0, 2);
    registry.Component<Rigidbody>("Rigidbody")
        .Property("mass", &Rigidbody::mass, &Rigidbody::SetMass)
        .Property("drag", &Rigidbody::drag, &Rigidbody::SetDrag)
        .Property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag)
        .Property("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity)
        .Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic)
        .Property("freezeRotation", &Rigidbody::freezeRotation, &Rigidbody::SetFreezeRotation);
    JointFields(registry.Component<FixedJoint>("FixedJoint"));
    auto spring = registry.Component<SpringJoint>("SpringJoint");
    JointFields(spring);
    spring.Property("spring", &SpringJoint::spring, &SpringJoint::SetSpring)
        .Property("damper", &SpringJoint::damper, &SpringJoint::SetDamper)
        .Property("minDistance", &SpringJoint::minDistance, &SpringJoint::SetMinDistance)
        .Property("maxDistance", &SpringJoint::maxDistance, &SpringJoint::SetMaxDistance);
    auto character = registry.Component<CharacterJoint>("CharacterJoint");
    JointFields(character);
    character.Property("axis", &CharacterJoint::axis, &CharacterJoint::SetAxis)
        .Property("swingAxis", &CharacterJoint::swingAxis, &CharacterJoint::SetSwingAxis)
        .Property("twistLimit", &CharacterJoint::twistLimit, &CharacterJoint::SetTwistLimit)
        .Property("swing1Limit", &CharacterJoint::swing1Limit, &CharacterJoint::SetSwing1Limit)
        .Property("swing2Limit", &CharacterJoint::swing2Limit, &CharacterJoint::SetSwing2Limit);
}
#endif

#if defined(ZC_CONTENT_WITH_AUDIO)
void RegisterAudioTypes(TypeRegistry& registry) {
    registry.Resource<AudioClip>("AudioClip", "sound", "sounds");
    // Until a synthesiser provides real sounds, every recipe is a short silence.
    registry.Provide<AudioClip>(std::make_shared<FunctionProvider<AudioClip>>([](const ResourceRequest& request) {
        static const bool warned = (Log::Warning("content: no sound provider; sounds are silent placeholders"), true);
        static_cast<void>(warned);
        return AudioClip::Create(request.name, 1, 44100, std::vector<float>(22050, 0.0f));
    }));
    registry.Component<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Property("volume", &AudioSource::volume, &AudioSource::SetVolume)
        .Range(0.0, 1.0)
        .Property("pitch", &AudioSource::pitch, &AudioSource::SetPitch)
        .Range(static_cast<double>(AudioSource::MinPitch), static_cast<double>(AudioSource::MaxPitch));
}
#endif

#if defined(ZC_CONTENT_WITH_ANIMATION)
void RegisterAnimationTypes(TypeRegistry& registry) {
    registry.Enum<AnimatorParameterType>("AnimatorParameterType", {{"Bool", AnimatorParameterType::Bool},
                                                                   {"Trigger", AnimatorParameterType::Trigger},
                                                                   {"Float", AnimatorParameterType::Float},
                                                                   {"Int", AnimatorParameterType::Int}});
    registry.Enum<AnimatorConditionMode>("AnimatorConditionMode", {{"If", AnimatorConditionMode::If},
                                                                   {"IfNot", AnimatorConditionMode::IfNot},
                                                                   {"Greater", AnimatorConditionMode::Greater},
                                                                   {"Less", AnimatorConditionMode::Less},
                                                                   {"Equals", AnimatorConditionMode::Equals},
                                                                   {"NotEqual", AnimatorConditionMode::NotEqual}});
    registry.Struct<Vector3Key>("Vector3Key").Field("time", &Vector3Key::time).Field("value", &Vector3Key::value);
    // Rotation keys are written as Euler degrees like every rotation in content.
    registry.Struct<QuaternionKey>("QuaternionKey")
        .Field("time", &QuaternionKey::time)
        .Field("value", &QuaternionKey::value);
    registry.Struct<TransformCurve>("TransformCurve")
        .Field("path", &TransformCurve::path)
        .Field("position", &TransformCurve::position)
        .Field("rotation", &TransformCurve::rotation)
        .Field("euler", &TransformCurve::euler)
        .Field("scale", &TransformCurve::scale);
    registry.Struct<AnimationClip>("AnimationClip")
        .SharedFrom("clip", "clips")
        .Field("name", &AnimationClip::name)
        .Field("length", &AnimationClip::length)
        .Field("loop", &AnimationClip::loop)
        .Field("curves", &AnimationClip::curves)
        .AfterRead([](AnimationClip& clip, CheckContext& context) {
            if (clip.name.empty()) clip.name = context.SharedName();
            ReportProblems(clip.Validate(), context);
        });
    registry.Struct<AnimatorParameter>("AnimatorParameter")
        .Field("name", &AnimatorParameter::name)
        .Required()
        .Field("type", &AnimatorParameter::type)
        .Field("defaultValue", &AnimatorParameter::defaultValue);
    registry.Struct<AnimatorCondition>("AnimatorCondition")
        .Field("parameter", &AnimatorCondition::parameter)
        .Required()
        .Field("mode", &AnimatorCondition::mode)
        .Field("threshold", &AnimatorCondition::threshold);
    registry.Struct<AnimatorTransition>("AnimatorTransition")
        .Field("from", &AnimatorTransition::from)
        .Field("to", &AnimatorTransition::to)
        .Required()
        .Field("conditions", &AnimatorTransition::conditions)
        .Field("exitTime", &AnimatorTransition::exitTime)
        .Field("duration", &AnimatorTransition::duration)
        .Field("offset", &AnimatorTransition::offset)
        .Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
    registry.Struct<AnimatorState>("AnimatorState")
        .Field("name", &AnimatorState::name)
        .Required()
        .Field("clip", &AnimatorState::clip)
        .Field("speed", &AnimatorState::speed)
        .Field("loop", &AnimatorState::loop);
    registry.Struct<AnimatorLayer>("AnimatorLayer")
        .Field("name", &AnimatorLayer::name)
        .Field("defaultState", &AnimatorLayer::defaultState)
        .Field("states", &AnimatorLayer::states)
        .Field("transitions", &AnimatorLayer::transitions);
    registry.Struct<AnimatorController>("AnimatorController")
        .SharedFrom("controller", "controllers")
        .Field("name", &AnimatorController::name)
        .Field("parameters", &AnimatorController::parameters)
        .Field("layers", &AnimatorController::layers)
        .AfterRead([](AnimatorController& controller, CheckContext& context) {
            if (controller.name.empty()) controller.name = context.SharedName();
            // Clips report their own problems where they are written.
            ReportProblems(controller.Compile(), context, [](const std::string& problem) {
                const std::size_t colon = problem.find(": ");
                const std::string path = problem.substr(0, colon);
                return path.find("/clip/") == std::string::npos && !path.ends_with("/clip");
            });
        });
    registry.Component<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("unscaledTime", &Animator::unscaledTime);
}
#endif

#if defined(ZC_CONTENT_WITH_UI)
void RegisterUiTypes(TypeRegistry& registry) {
    registry.Resource<Sprite>("Sprite", "picture", "pictures");
    // Until a synthesiser draws real pictures, every recipe is a plain grey square.
    registry.Provide<Sprite>(std::make_shared<FunctionProvider<Sprite>>([](const ResourceRequest& request) {
        static const bool warned = (Log::Warning("content: no picture provider; pictures are grey placeholders"), true);
        static_cast<void>(warned);
        return Sprite::Solid(request.name, glm::vec4(0.6f, 0.6f, 0.6f, 1.0f));
    }));
    registry.Enum<CanvasRenderMode>("CanvasRenderMode", {{"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
                                                         {"ScreenSpaceCamera", CanvasRenderMode::ScreenSpaceCamera}});
    registry.Enum<ImageType>("ImageType", {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
    registry.Enum<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                             {"Vertical", FillMethod::Vertical},
                                             {"Radial360", FillMethod::Radial360}});
    registry.Enum<TextAlignment>("TextAlignment", {{"UpperLeft", TextAlignment::UpperLeft},
                                                   {"UpperCenter", TextAlignment::UpperCenter},
                                                   {"UpperRight", TextAlignment::UpperRight},
                                                   {"MiddleLeft", TextAlignment::MiddleLeft},
                                                   {"MiddleCenter", TextAlignment::MiddleCenter},
                                                   {"MiddleRight", TextAlignment::MiddleRight},
                                                   {"LowerLeft", TextAlignment::LowerLeft},
                                                   {"LowerCenter", TextAlignment::LowerCenter},
                                                   {"LowerRight", TextAlignment::LowerRight}});
    registry.Struct<ButtonColors>("ButtonColors")
        .Field("Normal", &ButtonColors::Normal)
        .Field("Pressed", &ButtonColors::Pressed)
        .Field("Disabled", &ButtonColors::Disabled);
    registry.Component<Canvas>("Canvas")
        .Field("renderMode", &Canvas::renderMode)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Range(0.0, 1.0)
        .Field("sortOrder", &Canvas::sortOrder);
    registry.Component<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    registry.Component<Image>("Image")
        .Field("color", &Image::color)
        .Field("enabled", &Image::enabled)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)  // "type" names the component
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("preserveAspect", &Image::preserveAspect)
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .Range(0.0, 1.0);
    registry.Component<Text>("Text")
        .Field("color", &Text::color)
        .Field("enabled", &Text::enabled)
        .Field("raycastTarget", &Text::raycastTarget)
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment);
    registry.Component<Button>("Button")
        .Field("interactable", &Button::interactable)
        .Field("enabled", &Button::enabled)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("colors", &Button::colors);
}
#endif

}  // namespace

void RegisterEngineTypes(TypeRegistry& registry) {
    RegisterSceneTypes(registry);
#if defined(ZC_CONTENT_WITH_PHYSICS)
    RegisterPhysicsTypes(registry);
#endif
#if defined(ZC_CONTENT_WITH_AUDIO)
    RegisterAudioTypes(registry);
#endif
#if defined(ZC_CONTENT_WITH_ANIMATION)
    RegisterAnimationTypes(registry);
#endif
#if defined(ZC_CONTENT_WITH_UI)
    RegisterUiTypes(registry);
#endif
}

#if defined(ZC_CONTENT_WITH_PHYSICS)
bool EngineTypesHavePhysics() { return true; }
#else
bool EngineTypesHavePhysics() { return false; }
#endif
#if defined(ZC_CONTENT_WITH_AUDIO)
bool EngineTypesHaveAudio() { return true; }
#else
bool EngineTypesHaveAudio() { return false; }
#endif
#if defined(ZC_CONTENT_WITH_ANIMATION)
bool EngineTypesHaveAnimation() { return true; }
#else
bool EngineTypesHaveAnimation() { return false; }
#endif
#if defined(ZC_CONTENT_WITH_UI)
bool EngineTypesHaveUi() { return true; }
#else
bool EngineTypesHaveUi() { return false; }
#endif

}  // namespace Platform::Content
