// The engine's own components as content names them: fields reach the
// components (through setters where the component has them), references between
// engine components resolve, shared resources come from their providers, and
// the engine's validators report at the place in the file.

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/EngineTypes.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/platform/content/ContentTestSupport.h"

namespace {

using namespace ContentTest;
using Platform::GameObject;

// These tests write their own small folders instead of using the good fixture, so a fault can come
// only from the text in the test, and whole fault lists can be compared.
class EngineTypesTest : public ContentFixture {
protected:
    // A content folder of one scene holding `objects` (JSON text of the array).
    static Platform::Content::ContentFiles OneScene(const std::string& objects) {
        // Two files are enough for a load: the build list and the scene that it names, where
        // "main" stands for scenes/main.json. Tests add further files to the result before loading
        // it.
        Platform::Content::ContentFiles files;
        files.Set("build.json", R"({"scenes": [{"index": 0, "scene": "main"}]})");
        files.Set("scenes/main.json", "{\"objects\": " + objects + "}");
        return files;
    }
    // Loads the files, registers their scenes and enters scene 0, in that order, since each step
    // uses the one before. It returns a value, which ASSERT_TRUE does not allow, so a failed load
    // is only recorded here with its faults and the steps after it still run.
    GameObject& Load(const Platform::Content::ContentFiles& files, const char* object) {
        EXPECT_TRUE(library.Load(files)) << ::testing::PrintToString(library.Faults());
        library.RegisterScenes(runtime.Scenes());
        runtime.Scenes().LoadSceneNow(0);
        return Find(object);
    }
    // Searches every object of the runtime, so children are found as well as roots. Templates are
    // passed over because they are not in play. The first match wins, so names in a test scene
    // should be unique.
    GameObject& Find(const char* object) {
        for (const auto& o : runtime.Objects())
            if (o && o->IsInPlay() && o->name() == object) return *o;
        throw std::runtime_error(std::string("no object ") + object);
    }
};

TEST_F(EngineTypesTest, PhysicsComponentsAndJointReferences) {
    GameObject& hand = Load(OneScene(R"([
        {"name": "Body", "behaviours": [{"type": "Rigidbody", "isKinematic": true, "mass": 3}]},
        {"name": "Hand", "tag": "Teeth", "behaviours": [
            {"type": "Rigidbody", "useGravity": false, "drag": 0.5},
            {"type": "BoxCollider", "size": [1, 2, 3], "center": [0, 0.5, 0], "isTrigger": true},
            {"type": "FixedJoint", "connectedBody": {"ref": "Body"}, "breakForce": 100}]}
    ])"),
                            "Hand");
    const auto* box = hand.GetComponent<Platform::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size(), glm::vec3(1, 2, 3));
    EXPECT_EQ(box->center(), glm::vec3(0, 0.5f, 0));
    EXPECT_TRUE(box->isTrigger());
    // The tag was authored on the object, and the collider answers for it.
    EXPECT_TRUE(box->CompareTag("Teeth"));
    const auto* body = hand.GetComponent<Platform::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->useGravity());
    EXPECT_FLOAT_EQ(body->drag(), 0.5f);
    const auto* joint = hand.GetComponent<Platform::FixedJoint>();
    ASSERT_NE(joint, nullptr);
    // The file names the object "Body", but the joint is typed to a Rigidbody, so the loader has
    // to pick that component from the object.
    const Platform::Rigidbody* connected = joint->connectedBody();
    ASSERT_NE(connected, nullptr);
    EXPECT_EQ(connected->gameObject().name(), "Body");
    EXPECT_TRUE(connected->isKinematic());
    EXPECT_FLOAT_EQ(connected->mass(), 3.0f);
    EXPECT_FLOAT_EQ(joint->breakForce(), 100.0f);
}

TEST_F(EngineTypesTest, JointToAnObjectWithoutABody) {
    EXPECT_FALSE(library.Load(OneScene(R"([
        {"name": "Wall"},
        {"name": "Hand", "behaviours": [{"type": "Rigidbody"}, {"type": "SpringJoint", "connectedBody": {"ref": "Wall"}}]}
    ])")));
    // The place is a JSON pointer counted from zero: the second object and its second behaviour.
    // Comparing the whole list also shows that the one mistake is reported once and brings no
    // others with it.
    EXPECT_EQ(library.Faults(), std::vector<std::string>{"scenes/main.json:/objects/1/behaviours/1/connectedBody: "
                                                         "wrong component type: \"Wall\" has no Rigidbody"});
}

TEST_F(EngineTypesTest, AudioSourceTakesItsClipFromTheSoundProvider) {
    Platform::Content::ContentFiles files = OneScene(R"([
        {"name": "Speaker", "behaviours": [
            {"type": "AudioSource", "clip": {"sound": "teeth/hammer"}, "loop": true, "playOnAwake": false, "volume": 0.25}]}
    ])");
    // A sound's name is its path below sounds without the extension, so a slash in the name stands
    // for a subfolder.
    files.Set("sounds/teeth/hammer.json", R"({"layers": []})");
    GameObject& speaker = Load(files, "Speaker");
    const auto* source = speaker.GetComponent<Platform::AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->clip, nullptr);
    EXPECT_EQ(source->clip->name(), "teeth/hammer");
    // The source and the library hold the same clip object, not two made from one file.
    EXPECT_EQ(source->clip, library.FindShared<Platform::AudioClip>("teeth/hammer"));
    EXPECT_TRUE(source->loop);
    EXPECT_FALSE(source->playOnAwake);
    EXPECT_FLOAT_EQ(source->volume(), 0.25f);
}

TEST_F(EngineTypesTest, ProviderSwappedBeforeALoadIsTheOneAsked) {
    int asked = 0;
    // Takes the place of the provider already registered for AudioClip, so it has to come before
    // the load. The function holds a reference to the local counter and may therefore be called
    // only while this test body runs.
    registry.Provide<Platform::AudioClip>(std::make_shared<Platform::Content::FunctionProvider<Platform::AudioClip>>(
        [&asked](const Platform::Content::ResourceRequest& request) -> std::shared_ptr<const Platform::AudioClip> {
            ++asked;
            if (request.recipe.Get("frequency").IsMissing()) {
                // The path is relative to the recipe. The file's name is put in front of it, which
                // gives sounds/unused.json:/frequency in the list below.
                request.Fault("/frequency", "missing required field");
                return nullptr;
            }
            return Platform::AudioClip::Create(request.name, 1, 8000, std::vector<float>(80, 0.5f));
        }));
    Platform::Content::ContentFiles files = OneScene(R"([{"name": "Speaker", "behaviours": [
        {"type": "AudioSource", "clip": {"sound": "beep"}}]}])");
    files.Set("sounds/beep.json", R"({"frequency": 440})");
    files.Set("sounds/unused.json", R"({})");
    // One bad recipe fails the whole load, even though no scene uses that sound.
    EXPECT_FALSE(library.Load(files));
    // Every recipe of the folder is made, named or not.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(library.Faults(), std::vector<std::string>{"sounds/unused.json:/frequency: missing required field"});
}

// Swing is state 1 of layer 0, and its return to Idle is transition 1; the tests below rely on
// both positions. One of them also searches for the text "to": "Idle", which must stay spelled
// this way and occur once.
constexpr const char* HammerController = R"({
    "parameters": [{"name": "Kick", "type": "Bool"}],
    "layers": [{"states": [
        {"name": "Idle"},
        {"name": "Swing", "clip": {"clip": "swing"}}],
      "transitions": [
        {"from": "Idle", "to": "Swing", "conditions": [{"parameter": "Kick"}]},
        {"from": "Swing", "to": "Idle", "exitTime": 1}]}]
})";
// The key times rise and the last one equals the length. The path names the child that turns, seen
// from the object with the Animator.
constexpr const char* SwingClip = R"({"length": 0.5, "curves": [
    {"path": "Head", "euler": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [90, 0, 0]}]}]})";

TEST_F(EngineTypesTest, AnimatorRunsACompiledControllerFromItsFile) {
    Platform::Content::ContentFiles files = OneScene(R"([{"name": "Hammer", "children": [{"name": "Head"}],
        "behaviours": [{"type": "Animator", "controller": {"controller": "hammer"}, "speed": 2}]}])");
    // The scene names just the controller, and the controller names the clip, so the loader has to
    // follow one resource file into another.
    files.Set("controllers/hammer.json", HammerController);
    files.Set("clips/swing.json", SwingClip);
    GameObject& hammer = Load(files, "Hammer");
    const auto* animator = hammer.GetComponent<Platform::Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->controller, nullptr);
    EXPECT_TRUE(animator->controller->IsCompiled());
    EXPECT_EQ(animator->controller->name, "hammer");
    EXPECT_EQ(animator->controller, library.FindShared<Platform::AnimatorController>("hammer"));
    EXPECT_FLOAT_EQ(animator->speed, 2.0f);
    const auto clip = library.FindShared<Platform::AnimationClip>("swing");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "swing");
    // The state in the controller shares the clip that the library hands out by name.
    EXPECT_EQ(animator->controller->layers[0].states[1].clip, clip);
}

TEST_F(EngineTypesTest, ControllerAndClipProblemsPointIntoTheirFiles) {
    // The scene is empty, so both problems are found with no Animator using the files.
    Platform::Content::ContentFiles files = OneScene("[]");
    std::string controller = HammerController;
    // The searched text is 12 characters long: 4 for the quoted key, 2 for the colon and space, 6
    // for the quoted name. The misspelled state has the same length, so nothing else in the file
    // moves.
    controller.replace(controller.find("\"to\": \"Idle\""), 12, "\"to\": \"Idel\"");
    files.Set("controllers/hammer.json", controller);
    // The second key is at 0.1, before the first at 0.4, so the fault belongs to key 1, counted
    // from zero.
    files.Set("clips/swing.json", R"({"length": 0.5, "curves": [
        {"path": "Head", "euler": [{"time": 0.4, "value": [0, 0, 0]}, {"time": 0.1, "value": [90, 0, 0]}]}]})");
    EXPECT_FALSE(library.Load(files));
    ASSERT_EQ(library.Faults().size(), 2u) << ::testing::PrintToString(library.Faults());
    // rfind with position 0 can match only at the start, so this checks where the fault is and
    // leaves its wording open.
    EXPECT_EQ(library.Faults()[0].rfind("clips/swing.json:/curves/0/euler/1", 0), 0u) << library.Faults()[0];
    EXPECT_EQ(library.Faults()[1],
              "controllers/hammer.json:/layers/0/transitions/1/to: no state \"Idel\" in this layer");
}

TEST_F(EngineTypesTest, HudWidgets) {
    Platform::Content::ContentFiles files = OneScene(R"([{"name": "Canvas",
        "behaviours": [{"type": "Canvas", "referenceResolution": [1080, 1920], "sortOrder": 2}],
        "children": [{"name": "Mute", "behaviours": [
            {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "sizeDelta": [120, 120]},
            {"type": "Image", "sprite": {"picture": "icons/mute"}, "imageType": "Filled", "fillAmount": 0.5},
            {"type": "Button", "targetGraphic": {"ref": "Canvas/Mute"}, "colors": {"Pressed": "#808080"}}]},
          {"name": "Label", "behaviours": [{"type": "Text", "text": "{0}$", "alignment": "UpperLeft", "fontSize": 60}]}]}])");
    files.Set("pictures/icons/mute.json", R"({"size": [128, 128]})");
    // The scene is loaded once, here; the other widgets are then looked up in it with Find.
    const auto* canvas = Load(files, "Canvas").GetComponent<Platform::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortOrder, 2);
    GameObject& mute = Find("Mute");
    const auto* image = mute.GetComponent<Platform::Image>();
    const auto* button = mute.GetComponent<Platform::Button>();
    const auto* rect = mute.GetComponent<Platform::RectTransform>();
    ASSERT_TRUE(image && button && rect);
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite->name, "icons/mute");
    EXPECT_EQ(image->type, Platform::ImageType::Filled);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.5f);
    // The reference names the object Mute, and the button receives the Image on it, the graphic it
    // is to tint.
    EXPECT_EQ(button->targetGraphic.Get(), image);
    // Only Pressed is authored: 0x80 is 128, so each channel is 128/255, about 0.502. Normal is
    // not in the file and keeps its default, opaque white.
    EXPECT_FLOAT_EQ(button->colors.Pressed.r, 128.0f / 255.0f);
    EXPECT_EQ(button->colors.Normal, glm::vec4(1.0f));
    // Struct fields can be walked into by tools that follow fields by name.
    const Platform::Content::FieldInfo* colors = registry.Find<Platform::Button>()->FindField("colors");
    ASSERT_TRUE(colors && colors->member);
    // member gives the address of the struct inside this very button, not of a copy, and
    // memberType tells which type lies at that address.
    EXPECT_EQ(colors->member(button), &button->colors);
    EXPECT_EQ(colors->memberType, std::type_index(typeid(Platform::ButtonColors)));
    EXPECT_EQ(rect->sizeDelta, glm::vec2(120, 120));
    const auto* text = Find("Label").GetComponent<Platform::Text>();
    ASSERT_NE(text, nullptr);
    // Braces in a text are plain characters to the loader and arrive unchanged.
    EXPECT_EQ(text->text, "{0}$");
    EXPECT_EQ(text->alignment, Platform::TextAlignment::UpperLeft);
    EXPECT_FALSE(text->raycastTarget);  // the constructor's default stays when not authored
}

TEST_F(EngineTypesTest, EveryEngineModuleRegistersItsTypes) {
    // These are the names that content files write as "type". A module that failed to register
    // would show up here by name, before its absence turned up as a fault in some scene.
    for (const char* type : {"MeshRenderer", "Camera", "BoxCollider", "AudioSource", "Animator", "Button"})
        EXPECT_NE(registry.Find(type), nullptr) << type;
}

}  // namespace
