/*
 * Tells the content registry how to read animation data: the enum words, the key, curve and clip
 * structs, the parts of a controller, and the Animator component. Clips and controllers are shared
 * values with a hook that runs once their fields are read. The hook fills in a missing name, then
 * runs the engine's own check, Validate for a clip and Compile for a controller. ReportProblems
 * passes the resulting texts on as faults, each at the path it names.
 */
#include "platform/animation/AnimationContentTypes.h"

#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/content/TypeRegistry.h"

namespace Platform {
namespace {

// Problems reported by the engine's own validators come as "<json path>: <rule>",
// relative to the value they checked.
void ReportProblems(const std::vector<std::string>& problems, Content::CheckContext& context,
                    bool (*keep)(const std::string&) = nullptr) {
    for (const std::string& problem : problems) {
        if (keep && !keep(problem)) continue;
        // Splits at the first ": ", so a rule may itself contain a colon. "/curves/1/time: must be
        // positive" becomes the path "/curves/1/time" and the rule "must be positive"; the 2 skips
        // the colon and the space.
        const std::size_t colon = problem.find(": ");
        // Text without a leading path is reported whole against the checked value itself, so no
        // problem is lost for being in another form.
        if (colon == std::string::npos || problem.empty() || problem[0] != '/') context.FaultAt("", problem);
        else context.FaultAt(problem.substr(0, colon), problem.substr(colon + 2));
    }
}

}  // namespace

// The quoted words are what content files contain. A C++ member can be renamed freely, but
// changing its string breaks the files that use it.
void RegisterAnimationContentTypes(Content::TypeRegistry& registry) {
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
    // One key type serves position, Euler and scale lists; the list a key stands in decides
    // whether its value is a distance, degrees or a factor.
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
        .AfterRead([](AnimationClip& clip, Content::CheckContext& context) {
            // Done before the clip is shared as immutable. The name also appears in the animator's
            // warning about paths it cannot find.
            if (clip.name.empty()) clip.name = context.SharedName();
            ReportProblems(clip.Validate(), context);
        });
    // The default is a float for every type. Animator::Bind reads it as true when non-zero for a
    // Bool and cuts it to a whole number for an Int, so 2.7 starts as 2; a Trigger starts unset
    // whatever is written.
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
    // The three times use different units: exitTime counts lengths of the source state, duration
    // is in seconds of animator time, and offset is a fraction of the target state's length, so
    // 0.5 enters a 2 second state at 1 second.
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
        .AfterRead([](AnimatorController& controller, Content::CheckContext& context) {
            if (controller.name.empty()) controller.name = context.SharedName();
            // Clips report their own problems where they are written.
            ReportProblems(controller.Compile(), context, [](const std::string& problem) {
                // Drops problems at or below a state's clip: "/layers/0/states/1/clip/length"
                // goes, "/layers/0/states/1/speed" stays. Without a colon the whole text is tested
                // as the path.
                const std::size_t colon = problem.find(": ");
                const std::string path = problem.substr(0, colon);
                return path.find("/clip/") == std::string::npos && !path.ends_with("/clip");
            });
        });
    // Only the settings are content. Parameter values and layer states are run data, built by the
    // animator from the controller when first needed.
    registry.Component<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("unscaledTime", &Animator::unscaledTime);
}

}  // namespace Platform
