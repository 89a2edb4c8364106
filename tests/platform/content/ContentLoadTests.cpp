// Loading the fixture folder: scenes built from the build list carry their
// authored values and references, templates copy with their references, variants
// override and add, assets and resources are made once and shared.

#include <glm/gtc/epsilon.hpp>

#include "platform/scene/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"
#include "tests/platform/content/ContentTestSupport.h"

namespace {

using namespace ContentTest;
using Fixture::HandUc;
using Fixture::HeadUc;
using Fixture::PatientData;
using Platform::GameObject;
using Platform::Transform;

// Every component may differ by up to 1e-4, which absorbs rounding from parsing and from angle
// conversions.
bool Near(glm::vec3 a, glm::vec3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }
bool Near(glm::vec4 a, glm::vec4 b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }
// q and -q are the same rotation, so the sign of the dot product is dropped. For unit quaternions
// the dot is the cosine of half the angle between them, so this limit lets through about half a
// degree.
bool Near(glm::quat a, glm::quat b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; }

class ContentLoadTest : public ContentFixture {
protected:
    // The scenes are registered only once the load has succeeded. A fatal failure here keeps the
    // test body from running on a half-filled library.
    void SetUp() override {
        ASSERT_TRUE(library.Load(GoodFiles())) << ::testing::PrintToString(library.Faults());
        library.RegisterScenes(runtime.Scenes());
    }
    // Looks only at the root objects of the active scene, so a scene must have been loaded first.
    // It returns a reference and has no null to give, so a missing name throws, which fails the
    // test with that name in the message.
    GameObject& Root(const std::string& name) {
        std::vector<GameObject*> roots;
        runtime.Scenes().ActiveScene().GetRootObjects(roots);
        for (GameObject* root : roots)
            if (root->name() == name) return *root;
        throw std::runtime_error("no root object " + name);
    }
    // The path is relative to the parent and may go down several levels, with slashes between the
    // names.
    static GameObject& Child(GameObject& parent, const char* path) {
        Transform* found = parent.transform().Find(path);
        if (!found) throw std::runtime_error(std::string("no child ") + path);
        return found->gameObject();
    }
};

// Index 1 has to be known to the runtime as well as to the library, which shows that
// RegisterScenes passed the list on.
TEST_F(ContentLoadTest, BuildListComesFromBuildJson) {
    ASSERT_EQ(library.BuildList().size(), 2u);
    EXPECT_EQ(library.BuildList()[0].index, 0);
    EXPECT_EQ(library.BuildList()[0].name, "Boot");
    EXPECT_EQ(library.BuildList()[1].scene, "clinic");
    EXPECT_TRUE(runtime.Scenes().HasBuildEntry(1));
    EXPECT_EQ(library.TemplateCount(), 4u);
    EXPECT_EQ(library.AssetCount(), 1u);
}

TEST_F(ContentLoadTest, SceneObjectsCarryTheirAuthoredValues) {
    runtime.Scenes().LoadSceneNow(1);
    EXPECT_EQ(runtime.Scenes().ActiveScene().name(), "Clinic");
    GameObject& doctor = Root("Doctor");
    GameObject& table = Root("Table");

    EXPECT_TRUE(Near(doctor.transform().LocalPosition(), {1, 0, 2}));
    EXPECT_TRUE(Near(doctor.transform().LocalEulerAngles(), {0, 90, 0}));
    EXPECT_TRUE(Near(doctor.transform().LocalScale(), {1, 2, 1}));
    EXPECT_EQ(table.tag(), "Furniture");
    // The inactive child is still found by path, and a reference to its component resolves further
    // down.
    EXPECT_FALSE(Child(table, "Hand").ActiveSelf());
    EXPECT_TRUE(doctor.IsInPlay());

    const HeadUc* head = doctor.GetComponent<HeadUc>();
    ASSERT_NE(head, nullptr);
    EXPECT_FLOAT_EQ(head->speed, 2.5f);
    EXPECT_EQ(head->count, 3);
    EXPECT_EQ(head->label, "doc");
    EXPECT_EQ(head->mood, Fixture::Mood::Angry);
    EXPECT_TRUE(Near(head->offset, {1, 2, 3}));
    // Eight-bit 128 gives 128/255, about 0.502. The gap to 0.5 is wider than the tolerance of
    // Near, so the exact fraction matters.
    EXPECT_TRUE(Near(head->tint, {1, 0, 0, 128.0f / 255.0f}));
    EXPECT_TRUE(Near(head->turn, Platform::QuatFromEuler({0, 90, 0})));
    // The field is optional, so it is checked for a value before it is read.
    ASSERT_TRUE(head->limit.has_value());
    EXPECT_FLOAT_EQ(*head->limit, 4.0f);

    // "Table/Leg" comes later in the file than the behaviour that names it.
    EXPECT_EQ(head->jaw.Get(), &Child(table, "Leg").transform());
    EXPECT_EQ(head->eye.Get(), &table);
    // This field is typed to a component, so it holds the HandUc of the object and not the object,
    // as eye does for the table.
    EXPECT_EQ(head->hand.Get(), Child(table, "Hand").GetComponent<HandUc>());
    EXPECT_EQ(head->hand->handId, 1);
    ASSERT_EQ(head->points.size(), 2u);
    EXPECT_EQ(head->points[0].Get(), &Child(table, "Leg").transform());
    EXPECT_EQ(head->points[1].Get(), &doctor.transform());
}

TEST_F(ContentLoadTest, SceneFieldsShareAssetsTemplatesAndResources) {
    runtime.Scenes().LoadSceneNow(1);
    const HeadUc* head = Root("Doctor").GetComponent<HeadUc>();
    ASSERT_NE(head, nullptr);

    // The field holds the template itself, not a copy; a copy comes only from Instantiate.
    EXPECT_EQ(head->spare.Get(), library.FindTemplate("hands/hand1"));
    ASSERT_NE(head->data, nullptr);
    // Comparing pointers, not contents, proves that the field and the library share one asset.
    EXPECT_EQ(head->data, library.FindAsset<PatientData>("patients"));

    // Each tune is made once, whatever the number of fields naming it.
    ASSERT_EQ(head->tunes.size(), 3u);
    EXPECT_EQ(head->tunes[0], head->tunes[2]);
    EXPECT_EQ(head->tunes[0], library.FindShared<Fixture::Tune>("beep"));
    EXPECT_EQ(head->tunes[1]->name, "boop");
    EXPECT_FLOAT_EQ(head->tunes[1]->length, 1.25f);
    // Three entries but two different names, beep and boop, so two loads. The count is of use only
    // because the ContentFixture constructor resets it for each test.
    EXPECT_EQ(Fixture::TuneLoads(), 2);

    const auto* renderer = Root("Doctor").GetComponent<Platform::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->mesh, Platform::PrimitiveMesh::Sphere);
    ASSERT_EQ(renderer->materials.size(), 2u);
    EXPECT_EQ(renderer->materials[0]->name, "skin");
    // Each channel is one byte over 255: 0x6f is 111, so red is about 0.435.
    EXPECT_TRUE(Near(renderer->materials[0]->color, {0x6f / 255.0f, 0xae / 255.0f, 0x5a / 255.0f, 1.0f}));
    EXPECT_FLOAT_EQ(renderer->materials[0]->smoothness, 0.2f);
    EXPECT_TRUE(Near(renderer->materials[1]->color, {0, 0, 1, 1}));
    // A material file is one material for every renderer that names it.
    const auto* tray = Child(Root("Table"), "Tray").GetComponent<Platform::MeshRenderer>();
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->materials[0], renderer->materials[0]);
}

// FieldInfo reads a reference through a plain pointer to the component, so code that knows just a
// field's name can still reach its target.
TEST_F(ContentLoadTest, ReferenceFieldsCanBeFollowedByName) {
    runtime.Scenes().LoadSceneNow(1);
    const HeadUc* head = Root("Doctor").GetComponent<HeadUc>();
    const Platform::Content::TypeInfo* type = registry.Find<HeadUc>();
    ASSERT_TRUE(head && type);
    const Platform::Content::FieldInfo* jaw = type->FindField("jaw");
    const Platform::Content::FieldInfo* hand = type->FindField("hand");
    const Platform::Content::FieldInfo* speed = type->FindField("speed");
    ASSERT_TRUE(jaw && hand && speed && jaw->reference && hand->reference);
    EXPECT_EQ(jaw->reference(head), &Child(Root("Table"), "Leg").transform());
    EXPECT_EQ(hand->reference(head), head->hand.Get());
    // A field that is no reference has an empty function here, so callers must test it before
    // calling.
    EXPECT_FALSE(speed->reference);
}

TEST_F(ContentLoadTest, EveryLoadOfASceneBuildsItAfresh) {
    runtime.Scenes().LoadSceneNow(0);
    const Platform::Camera* camera = Platform::Camera::Main();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 50.0f);
    EXPECT_EQ(camera->gameObject().tag(), "MainCamera");
    const auto* light = Root("Sun").GetComponent<Platform::Light>();
    ASSERT_NE(light, nullptr);
    EXPECT_FLOAT_EQ(light->intensity, 1.2f);

    runtime.Scenes().LoadSceneNow(1);
    // The id is kept and not the pointer, because the next load destroys this component. An id can
    // still be asked for afterwards and then resolves to null.
    const Platform::ObjectId first = Root("Doctor").GetComponent<HeadUc>()->Id();
    runtime.Scenes().LoadSceneNow(1);
    const HeadUc* second = Root("Doctor").GetComponent<HeadUc>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Platform::ObjectRegistry::Instance().Resolve(first), nullptr);
    EXPECT_NE(second->Id(), first);
    // The second build links its jaw to the new Leg, not to the one that went with the first
    // scene.
    EXPECT_EQ(second->jaw.Get(), &Child(Root("Table"), "Leg").transform());
}

TEST_F(ContentLoadTest, TemplatesNeverPlayAndTheirCopiesReferToThemselves) {
    GameObject* patient = library.FindTemplate("patient");
    ASSERT_NE(patient, nullptr);
    EXPECT_FALSE(patient->IsInPlay());
    const HeadUc* own = patient->GetComponent<HeadUc>();
    ASSERT_NE(own, nullptr);
    // Inside the template the reference already points at the template's own Jaw, which gives
    // Instantiate something to redirect.
    EXPECT_EQ(own->jaw.Get(), patient->transform().Find("Head/Jaw"));

    runtime.Scenes().LoadSceneNow(1);
    GameObject& copy = GameObject::Instantiate(*patient);
    const HeadUc* head = copy.GetComponent<HeadUc>();
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(copy.IsInPlay());
    // Instantiate must redirect each reference that points into the copied tree, whether it is to
    // a transform, to an object or inside a list. A plain copy of the fields would leave these
    // pointing at the template.
    EXPECT_EQ(head->jaw.Get(), copy.transform().Find("Head/Jaw"));
    EXPECT_EQ(head->eye.Get(), &copy.transform().Find("Head")->gameObject());
    EXPECT_EQ(head->teethRoot.Get(), copy.transform().Find("Head/Teeth"));
    EXPECT_EQ(head->points[0].Get(), copy.transform().Find("Head/Teeth/T1"));
    // The two trees have the same paths, so this makes sure that they are really different
    // objects.
    EXPECT_NE(head->jaw.Get(), own->jaw.Get());
    EXPECT_FLOAT_EQ(head->speed, 1.0f);
    // The template keeps pointing into itself.
    EXPECT_EQ(own->jaw.Get(), patient->transform().Find("Head/Jaw"));
}

TEST_F(ContentLoadTest, VariantOverridesFieldsAndAddsObjectsOnItsOwnTree) {
    GameObject* base = library.FindTemplate("patient");
    GameObject* blue = library.FindTemplate("patient_blue");
    ASSERT_NE(base, nullptr);
    ASSERT_NE(blue, nullptr);
    ASSERT_NE(blue, base);
    const HeadUc* head = blue->GetComponent<HeadUc>();
    ASSERT_NE(head, nullptr);
    // The base has speed 1, as checked at the end of this test, so 7 can only come from the
    // override.
    EXPECT_FLOAT_EQ(head->speed, 7.0f);
    EXPECT_EQ(head->mood, Fixture::Mood::Sleepy);
    EXPECT_EQ(head->tunes.size(), 1u);  // not overridden: the base's value

    Transform* blueHead = blue->transform().Find("Head");
    ASSERT_NE(blueHead, nullptr);
    EXPECT_EQ(blueHead->gameObject().tag(), "Blue");
    EXPECT_TRUE(Near(blueHead->LocalScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(blueHead->LocalPosition(), {0, 1.5f, 0}));
    // The override points at the object the variant adds; the base's own
    // references resolve in the variant's tree.
    EXPECT_EQ(head->jaw.Get(), blue->transform().Find("Head/Hat"));
    EXPECT_EQ(head->eye.Get(), &blueHead->gameObject());
    EXPECT_EQ(head->teethRoot.Get(), blue->transform().Find("Head/Teeth"));

    // Building the variant must leave its base alone: the speed is still 1, there is no Hat, and
    // Head keeps the default tag.
    const HeadUc* baseHead = base->GetComponent<HeadUc>();
    EXPECT_FLOAT_EQ(baseHead->speed, 1.0f);
    EXPECT_EQ(base->transform().Find("Head/Hat"), nullptr);
    EXPECT_EQ(base->transform().Find("Head")->gameObject().tag(), "Untagged");
}

TEST_F(ContentLoadTest, VariantsOfVariantsStackWithTheOuterWinning) {
    // This load replaces the one from SetUp, with one more template that is a variant of a
    // variant.
    Platform::Content::ContentFiles files = GoodFiles();
    // Keys under set are object paths that start at the root's name. Hat exists only because
    // patient_blue adds it, so the inner variant has to be complete before the outer changes
    // apply. A component field is written as type/field, while position belongs to the object
    // itself.
    files.Set("templates/patient_green.json", R"({"variantOf": "patient_blue",
        "set": {"Patient": {"Fixture.HeadUc/speed": 9}, "Patient/Head/Hat": {"position": [0, 2, 0]}},
        "add": {"Patient": {"children": [{"name": "Tail"}]}}})");
    ASSERT_TRUE(library.Load(files)) << ::testing::PrintToString(library.Faults());
    GameObject* green = library.FindTemplate("patient_green");
    ASSERT_NE(green, nullptr);
    const HeadUc* head = green->GetComponent<HeadUc>();
    ASSERT_NE(head, nullptr);
    // The speed goes from 1 in the base to 7 in patient_blue and 9 here. The mood is not set here,
    // so the value from patient_blue stays.
    EXPECT_FLOAT_EQ(head->speed, 9.0f);
    EXPECT_EQ(head->mood, Fixture::Mood::Sleepy);
    Transform* hat = green->transform().Find("Head/Hat");
    ASSERT_NE(hat, nullptr);
    EXPECT_TRUE(Near(hat->LocalPosition(), {0, 2, 0}));
    // The jaw override was written in patient_blue, yet it must resolve to the Hat of this tree.
    EXPECT_EQ(head->jaw.Get(), hat);
    EXPECT_NE(green->transform().Find("Tail"), nullptr);
    // What the outer variant adds must not leak back into the one it builds on.
    EXPECT_EQ(library.FindTemplate("patient_blue")->transform().Find("Tail"), nullptr);
}

TEST_F(ContentLoadTest, AssetHoldsItsNestedStructList) {
    const auto data = library.FindAsset<PatientData>("patients");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->assetName, "patients");
    EXPECT_EQ(data->title, "Ward A");
    EXPECT_EQ(data->firstPatient, 1);
    ASSERT_EQ(data->patients.size(), 2u);
    EXPECT_EQ(data->patients[0].name, "Ann");
    // References inside structs inside a list resolve like top-level fields, here to a template
    // that is itself a variant.
    EXPECT_EQ(data->patients[1].prefab.Get(), library.FindTemplate("patient_blue"));
    ASSERT_EQ(data->patients[0].trayHands.size(), 2u);
    // The tray holds templates, so their components can be read without making a copy.
    const GameObject* trayHand = data->patients[0].trayHands[1].Get();
    ASSERT_NE(trayHand, nullptr);
    EXPECT_EQ(trayHand, library.FindTemplate("hands/hand1"));
    const HandUc* hand = trayHand->GetComponent<HandUc>();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->handId, 1);
    EXPECT_EQ(data->patients[1].hands[0].Get(), library.FindTemplate("hands/hand0"));
}

TEST_F(ContentLoadTest, AnotherLoadReplacesTheTemplates) {
    GameObject* before = library.FindTemplate("patient");
    ASSERT_TRUE(library.Load(GoodFiles()));
    GameObject* after = library.FindTemplate("patient");
    ASSERT_NE(after, nullptr);
    // The addresses are compared before the frame runs, while the old templates still exist, so
    // the new one cannot have been given the same address.
    EXPECT_NE(before, after);
    runtime.Frame(1.0f / 60.0f);  // the old templates go at the end of the frame
    EXPECT_NE(library.FindTemplate("patient"), nullptr);
    std::vector<GameObject*> roots;
    runtime.Scenes().TemplateScene().GetRootObjects(roots);
    // Two loads put two sets of templates into this scene. The counts agree only if the first set
    // has been destroyed and each template has one root.
    EXPECT_EQ(roots.size(), library.TemplateCount());
}

}  // namespace
