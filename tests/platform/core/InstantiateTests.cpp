// Instantiating templates: the copy's references point into the copy, outside
// references stay, and template objects never run hooks.

#include <memory>
#include <vector>

#include "platform/scene/RunState.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace CoreTest {
namespace {

// Sits on a child of the template and points back up at the Holder, so the copy has references
// running both ways through the tree.
class Part : public Cloneable<Part, Behaviour> {
public:
    // Typed as the base class while the target is a Holder, so remapping is also checked through a
    // base-typed reference.
    Ref<Behaviour> owner;
    int awakes = 0;
    void Awake() override { ++awakes; }
};

// Carries one reference of each kind that copying has to sort out: its own object, a child's
// transform, a component on a child, an object outside the tree, and a list that mixes inner and
// outer targets.
class Holder : public Cloneable<Holder, Behaviour> {
public:
    Ref<GameObject> self;
    Ref<Transform> socket;
    Ref<Part> part;
    Ref<GameObject> outside;
    std::vector<Ref<Transform>> points;

    int awakes = 0, updates = 0;
    // Recorded inside Awake because a check made after Instantiate returns could not tell whether
    // the references were remapped before the hook or after it.
    bool awakeSawCopy = false;
    glm::vec3 awakePosition{0.0f};

    void Awake() override {
        ++awakes;
        const Transform* holderChild = transform().Find("partHolder");
        // holderChild is tested before it is dereferenced, so a tree without that child yields
        // false here instead of a null access. The comparisons are against the object running the
        // hook, so references still aimed at the template also give false.
        awakeSawCopy = self.Get() == &gameObject() && socket.Get() == transform().Find("socket") && holderChild &&
                       part.Get() == holderChild->gameObject().GetComponent<Part>();
        awakePosition = transform().Position();
    }
    void Update() override { ++updates; }
};

class Instantiating : public CoreFixture {
protected:
    // tpl ─ socket
    //     ├ partHolder (Part, owner -> the Holder)
    //     ├ points ─ p0, p1
    //     └ hidden (inactive, Part)
    void SetUp() override {
        outside = &GameObject::Create("outside");
        Scene& templates = runtime.Scenes().TemplateScene();
        // The tree is built in the template scene, while outside is created without naming a
        // scene. That is why the AddComponent calls below leave the awake counters at zero.
        tpl = &GameObject::Create("tpl", &templates);
        auto child = [&](const char* name, GameObject& parent) -> GameObject& {
            GameObject& object = GameObject::Create(name, &templates);
            object.transform().SetParent(&parent.transform(), false);
            return object;
        };
        GameObject& socket = child("socket", *tpl);
        GameObject& partHolder = child("partHolder", *tpl);
        GameObject& points = child("points", *tpl);
        GameObject& p0 = child("p0", points);
        GameObject& p1 = child("p1", points);
        GameObject& hidden = child("hidden", *tpl);
        // Switched off before its Part is added, so the flag is part of what gets copied and the
        // copied Part has to wait for activation.
        hidden.SetActive(false);
        hidden.AddComponent<Part>();

        // Holder and Part refer to each other, so both must exist before either reference is
        // filled in.
        holder = &tpl->AddComponent<Holder>();
        Part& part = partHolder.AddComponent<Part>();
        part.owner = holder;
        holder->self = *tpl;
        holder->socket = socket.transform();
        holder->part = part;
        holder->outside = *outside;
        // The last point lies outside the tree, so the list has to be remapped element by element:
        // two entries change in a copy and the third stays.
        holder->points = {p0.transform(), p1.transform(), outside->transform()};
    }

    GameObject* outside = nullptr;
    GameObject* tpl = nullptr;
    Holder* holder = nullptr;
};

TEST_F(Instantiating, CopyRefsPointIntoTheCopyAndOutsideRefsStay) {
    GameObject& copy = GameObject::Instantiate(*tpl);
    ASSERT_NE(&copy, tpl);
    EXPECT_TRUE(copy.IsInPlay());
    EXPECT_EQ(copy.scene(), &runtime.Scenes().ActiveScene());

    Holder* h = copy.GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    Transform* partHolder = copy.transform().Find("partHolder");
    Transform* hidden = copy.transform().Find("hidden");
    ASSERT_TRUE(partHolder && hidden);
    Part* copyPart = partHolder->gameObject().GetComponent<Part>();
    Part* hiddenCopy = hidden->gameObject().GetComponent<Part>();
    ASSERT_TRUE(copyPart && hiddenCopy);
    // These are compared with objects looked up in the copy itself. The template has children with
    // the same names, so only comparing addresses shows which tree a reference leads to.
    EXPECT_EQ(h->self.Get(), &copy);
    EXPECT_EQ(h->socket.Get(), copy.transform().Find("socket"));
    EXPECT_EQ(h->part.Get(), copyPart);
    EXPECT_EQ(copyPart->owner.Get(), h);
    EXPECT_EQ(h->outside.Get(), outside);
    ASSERT_EQ(h->points.size(), 3u);
    EXPECT_EQ(h->points[0].Get(), copy.transform().Find("points/p0"));
    EXPECT_EQ(h->points[1].Get(), copy.transform().Find("points/p1"));
    EXPECT_EQ(h->points[2].Get(), &outside->transform());

    EXPECT_EQ(h->awakes, 1);
    EXPECT_TRUE(h->awakeSawCopy);
    EXPECT_EQ(copyPart->awakes, 1);
    EXPECT_FALSE(hiddenCopy->gameObject().ActiveSelf());
    // The inactive flag came along with the copy, so Awake has not run for this Part although its
    // object is in play.
    EXPECT_EQ(hiddenCopy->awakes, 0);

    // The template is untouched and never plays.
    EXPECT_EQ(holder->socket.Get(), tpl->transform().Find("socket"));
    EXPECT_EQ(holder->self.Get(), tpl);
    EXPECT_EQ(holder->points[0].Get(), tpl->transform().Find("points/p0"));
    // Run only after the wiring checks, to give the template a chance to update by mistake. The
    // copy gets one Update per frame, three in all, while the template's counters must stay at
    // zero.
    Frames(3);
    EXPECT_EQ(h->updates, 3);
    EXPECT_EQ(holder->awakes, 0);
    EXPECT_EQ(holder->updates, 0);
    EXPECT_EQ(tpl->transform().Find("partHolder")->gameObject().GetComponent<Part>()->awakes, 0);
    // The copy keeps the name of its source, so two objects are called "tpl" at this point and the
    // lookup has to pass over the one in the template scene.
    EXPECT_EQ(GameObject::Find("tpl"), &copy) << "only the copy is found";
}

TEST_F(Instantiating, PoseAndParentAreSetBeforeAwake) {
    const glm::vec3 position(1.0f, 2.0f, 3.0f);
    // glm::quat takes w first, so (1, 0, 0, 0) is the identity rotation.
    Holder* placed = GameObject::Instantiate(*tpl, position, glm::quat(1, 0, 0, 0)).GetComponent<Holder>();
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->awakeSawCopy);
    EXPECT_FLOAT_EQ(placed->awakePosition.x, 1.0f);
    EXPECT_FLOAT_EQ(placed->awakePosition.z, 3.0f);

    // The template was never moved from its default place, so x = 10 can be read in Awake only if
    // the copy was already attached to its parent.
    outside->transform().SetPosition({10.0f, 0.0f, 0.0f});
    GameObject& nested = GameObject::Instantiate(*tpl, &outside->transform());
    EXPECT_EQ(nested.transform().Parent(), &outside->transform());
    Holder* nestedHolder = nested.GetComponent<Holder>();
    ASSERT_NE(nestedHolder, nullptr);
    EXPECT_FLOAT_EQ(nestedHolder->awakePosition.x, 10.0f);
    // Being the parent of the copy does not make outside part of the copied tree, so this
    // reference still stays as it was.
    EXPECT_EQ(nestedHolder->outside.Get(), outside);
}

// The source is now an object in play whose references already point into itself. They have to
// move on to the second copy and not stay at the first or fall back to the template.
TEST_F(Instantiating, CopyOfACopyPointsIntoTheNewestCopy) {
    GameObject& first = GameObject::Instantiate(*tpl);
    GameObject& second = GameObject::Instantiate(first);
    Holder* h = second.GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->self.Get(), &second);
    EXPECT_EQ(h->socket.Get(), second.transform().Find("socket"));
    EXPECT_EQ(h->outside.Get(), outside);
}

// A behaviour whose copy constructor is the default one: authored fields are copied
// (and remapped), its run-time state starts from the declared values.
class Counter : public Cloneable<Counter, Behaviour> {
public:
    Ref<Transform> target;  // authored
    int step = 1;           // authored
    RunState<int> _count{10};
    // A unique_ptr cannot be copied, so the default copy constructor of Counter works only because
    // RunState does not copy the value it holds.
    RunState<std::unique_ptr<int>> _owned;
    // A reference kept as run-time state is not remapped into the copy like target; it goes back
    // to empty.
    RunState<Ref<GameObject>> _seen;
    void Update() override {
        *_count += step;
        // Fills the other two state fields as well, so that after one frame each of the three
        // differs from its declared value and a copied value would show.
        _owned = std::make_unique<int>(*_count);
        _seen = Ref<GameObject>(gameObject());
    }
};

TEST_F(Instantiating, RunStateStartsFromItsDeclaredValueInEveryCopy) {
    Counter& counter = tpl->AddComponent<Counter>();
    counter.target = tpl->transform().Find("socket");
    counter.step = 3;
    GameObject& first = GameObject::Instantiate(*tpl);
    Frames(2);
    Counter* played = first.GetComponent<Counter>();
    ASSERT_NE(played, nullptr);
    // The count starts at 10 and grows by the copied step of 3 in each of two frames: 10 + 3 + 3 =
    // 16.
    EXPECT_EQ(*played->_count, 16);
    ASSERT_TRUE(*played->_owned);
    EXPECT_EQ(played->_seen->Get(), &first);

    // A copy of the played object: authored fields copied and remapped, state fresh.
    GameObject& second = GameObject::Instantiate(first);
    Counter* copy = second.GetComponent<Counter>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->step, 3);
    EXPECT_EQ(copy->target.Get(), second.transform().Find("socket"));
    // No frame has run since the second copy was made, so its state is seen before Update changes
    // it: 10 and not the 16 of its source.
    EXPECT_EQ(*copy->_count, 10);
    EXPECT_EQ(copy->_owned->get(), nullptr);
    EXPECT_EQ(copy->_seen->Get(), nullptr);

    // Reset puts a live object back to the declared value without making a copy.
    played->_count.Reset();
    EXPECT_EQ(*played->_count, 10);
}

TEST(RunStateMove, AMoveKeepsTheStateAndItsCopiesStillStartFresh) {
    RunState<std::vector<int>> state{std::vector<int>{1}};
    state->push_back(2);
    // The state holds {1, 2} by now, but a copy is built from the declared {1}.
    EXPECT_EQ(*RunState<std::vector<int>>(state), std::vector<int>{1});
    // The move has to carry two things: the current value {1, 2}, checked first, and the declared
    // value {1}, which shows only when the moved object is copied in turn.
    RunState<std::vector<int>> moved(std::move(state));
    EXPECT_EQ(*moved, (std::vector<int>{1, 2}));
    EXPECT_EQ(*RunState<std::vector<int>>(moved), std::vector<int>{1});
}

}  // namespace
}  // namespace CoreTest
