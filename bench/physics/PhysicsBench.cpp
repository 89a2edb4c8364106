// One physics step of a pile of 50 boxes on a floor, 5 joints and a trigger: through
// the adapter (PhysicsWorld::FixedStep: poses in, Bullet step, poses out, trigger
// callbacks) and through Bullet alone, built the same way. Prints the adapter's
// overhead over bare Bullet and the step's share of a 60 Hz frame.
//
// Every 100 steps (2 s, before anything falls asleep) the boxes go back to where they
// started, untimed, so that both sides measure a busy world.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Runtime.h"

namespace {

using namespace Platform;

// StartOf centres its grid on ten rows of five, and the joints need boxes 0 to 9 to exist, so a
// change here must be matched there.
constexpr int BodyCount = 50;
constexpr int StepsPerDrop = 100;
constexpr float Step = 0.02f;
constexpr float Half = 0.25f;  // boxes of 0.5
// The adapter's mapping of its default angular drag (0.05) and sleep speeds.
const float AngularDamping = 1.0f - std::pow(1.0f + 0.05f * Step, -1.0f / Step);
constexpr float SleepSpeed = 0.1f;

// Five columns, 0.7 apart, so boxes 0.5 wide start clear of each other; the heights cycle through
// 0.5, 0.9 and 1.3 above a floor whose top is at 0. Box 7 is column 2 of row 1 and starts at (0,
// 0.5, -2.45).
glm::vec3 StartOf(int i) {
    const int column = i % 5;
    const int row = i / 5;
    return {(static_cast<float>(column) - 2.0f) * 0.7f, 0.5f + 0.4f * static_cast<float>((row + column) % 3),
            (static_cast<float>(row) - 4.5f) * 0.7f};
}

// Joints between neighbours in a row: three fixed, two character.
bool IsJointed(int i) { return i < 10 && i % 2 == 0; }
// Has a meaning only where IsJointed holds, which is for 0, 2, 4, 6 and 8: the first three get
// fixed joints, 6 and 8 character joints.
bool IsFixed(int i) { return i < 6; }

class Counter : public Cloneable<Counter, Behaviour> {
public:
    // Runs on for the whole benchmark: Reset leaves it alone, and AdapterStep divides it by the
    // iterations.
    int stays = 0;
    void OnTriggerStay(Collider&) override { ++stays; }
};

// The same scene through the engine: objects, components and the physics module.
struct AdapterWorld {
    // Must stay above world, whose initializer adds the module to this runtime.
    Runtime runtime;
    PhysicsWorld& world = runtime.AddModule<PhysicsWorld>();
    // Entry i here and in bodies is the same box, built from StartOf(i). Neither vector owns what
    // it points to.
    std::vector<GameObject*> boxes;
    std::vector<Rigidbody*> bodies;
    Counter* counter = nullptr;

    AdapterWorld() {
        GameObject& floor = GameObject::Create("floor");
        floor.transform().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<BoxCollider>().SetSize({20.0f, 1.0f, 20.0f});
        for (int i = 0; i < BodyCount; ++i) {
            GameObject& box = GameObject::Create("box");
            box.transform().SetPosition(StartOf(i));
            box.AddComponent<BoxCollider>().SetSize(glm::vec3(2.0f * Half));
            bodies.push_back(&box.AddComponent<Rigidbody>());
            boxes.push_back(&box);
        }
        // A second pass, because joint i connects to body i + 1, which the first loop has not made
        // yet when it is at box i.
        for (int i = 0; i < BodyCount; ++i) {
            if (!IsJointed(i)) continue;
            // The casts give both arms of the conditional one type, Joint&; the two component
            // types do not convert to each other.
            Joint& joint = IsFixed(i) ? static_cast<Joint&>(boxes[i]->AddComponent<FixedJoint>())
                                      : static_cast<Joint&>(boxes[i]->AddComponent<CharacterJoint>());
            joint.SetConnectedBody(bodies[i + 1]);
        }
        GameObject& zone = GameObject::Create("zone");
        auto& zoneBox = zone.AddComponent<BoxCollider>();
        zoneBox.SetSize(glm::vec3(2.0f));
        zoneBox.SetIsTrigger(true);
        counter = &zone.AddComponent<Counter>();
        // One step before any timing, matching the single step the benchmarks give the bare world,
        // so that what only a first step costs stays out of the figures.
        world.FixedStep(Step);
    }
    // Puts back poses and both velocities; without the velocities a box would start its new drop
    // with the speed and spin of the last one.
    void Reset() {
        for (int i = 0; i < BodyCount; ++i) {
            // glm takes w first, so this is the identity rotation.
            boxes[i]->transform().SetPositionAndRotation(StartOf(i), glm::quat(1, 0, 0, 0));
            bodies[i]->SetVelocity(glm::vec3(0.0f));
            bodies[i]->SetAngularVelocity(glm::vec3(0.0f));
        }
    }
};

void AdapterStep(benchmark::State& state) {
    AdapterWorld adapter;
    int step = 0;
    for (auto _ : state) {
        // The counter goes up before the test, so the first reset comes ahead of iteration 100:
        // the constructor's step and 99 timed ones make the first drop of 100 steps.
        if (++step % StepsPerDrop == 0) {
            state.PauseTiming();
            adapter.Reset();
            state.ResumeTiming();
        }
        adapter.world.FixedStep(Step);
    }
    // The library divides by the iterations: 3000 calls over 1000 steps print as 3.
    state.counters["in_trigger"] =
        benchmark::Counter(static_cast<double>(adapter.counter->stays), benchmark::Counter::kAvgIterations);
    state.counters["bodies"] = adapter.world.BodyCount();
    state.counters["joints"] = adapter.world.JointCount();
}

// Bullet keeps plain pointers to what it is given, so the order of the members matters: world is
// built from the four above it, and the shapes, bodies and joints must stay alive while it uses
// them.
struct BareWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    // Bullet boxes take half extents: 10, 0.5, 10 here is the 20 by 1 by 20 floor of AdapterWorld.
    btBoxShape floorShape{btVector3(10.0f, 0.5f, 10.0f)};
    btBoxShape boxShape{btVector3(Half, Half, Half)};
    btBoxShape zoneShape{btVector3(1.0f, 1.0f, 1.0f)};
    btCollisionObject floor;
    btCollisionObject zone;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    BareWorld() {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        // AllFilter has every bit set, so the exclusive or clears just the static and kinematic
        // ones: the floor pairs with neither kind.
        const int staticMask =
            btBroadphaseProxy::AllFilter ^ (btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter);
        btTransform pose;
        pose.setIdentity();
        pose.setOrigin(btVector3(0.0f, -0.5f, 0.0f));
        floor.setCollisionShape(&floorShape);
        floor.setWorldTransform(pose);
        world.addCollisionObject(&floor, btBroadphaseProxy::StaticFilter, staticMask);
        // Bullet skips a pair when both objects are inactive, so a sleeping floor costs nothing
        // under boxes that sleep too.
        floor.forceActivationState(ISLAND_SLEEPING);
        btVector3 inertia;
        boxShape.calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < BodyCount; ++i) {
            // With no motion state the pose lives in the body alone, and Reset is what places it.
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &boxShape, inertia);
            bodies.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody& body = *bodies.back();
            // Bullet multiplies spin by (1 - damping) to the power of the step time.
            // AngularDamping is about 0.0488, which over 0.02 s comes to a division by 1.001, the
            // same as a drag of 0.05 applied once per step.
            body.setDamping(0.0f, AngularDamping);
            body.setSleepingThresholds(SleepSpeed, SleepSpeed);
            world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        }
        // Must come before the joints, whose frames are taken from the poses. With all boxes still
        // at the origin, each joint would pull its two boxes into one place.
        Reset();
        for (int i = 0; i < BodyCount; ++i) {
            if (!IsJointed(i)) continue;
            btRigidBody& a = *bodies[i];
            btRigidBody& b = *bodies[i + 1];
            btTransform frameA;
            frameA.setIdentity();
            // The centre of a as seen from b, so that the joint starts with no error to correct.
            // For boxes 0 and 1 the offset is (-0.7, -0.4, 0).
            const btTransform frameB = b.getWorldTransform().inverse() * a.getWorldTransform();
            if (IsFixed(i)) joints.push_back(std::make_unique<btFixedConstraint>(a, b, frameA, frameB));
            else joints.push_back(std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB));
            // The flag turns off collisions between the two jointed boxes.
            world.addConstraint(joints.back().get(), true);
        }
        pose.setIdentity();
        zone.setCollisionShape(&zoneShape);
        zone.setWorldTransform(pose);
        // Contacts with the zone are still found, which CountZoneOverlaps relies on, but they push
        // nothing.
        zone.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(&zone, 1 << 6, btBroadphaseProxy::AllFilter);
        // Kept active so that its pairs with sleeping boxes are still tested and counted.
        zone.forceActivationState(DISABLE_DEACTIVATION);
    }
    // The bodies and joints are declared after world and so are destroyed before it; they have to
    // leave it here, or its own destructor would reach freed objects. Joints go first, while the
    // bodies they refer to are still in the world.
    ~BareWorld() {
        for (auto& joint : joints) world.removeConstraint(joint.get());
        for (auto& body : bodies) world.removeRigidBody(body.get());
        world.removeCollisionObject(&zone);
        world.removeCollisionObject(&floor);
    }
    BareWorld(const BareWorld&) = delete;
    BareWorld& operator=(const BareWorld&) = delete;

    void Reset() {
        for (int i = 0; i < BodyCount; ++i) {
            btRigidBody& body = *bodies[i];
            const glm::vec3 start = StartOf(i);
            btTransform pose;
            pose.setIdentity();
            pose.setOrigin(btVector3(start.x, start.y, start.z));
            body.setWorldTransform(pose);
            // Bullet holds a separate interpolated pose, which setWorldTransform does not touch.
            body.setInterpolationWorldTransform(pose);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            // Setting a pose does not wake a body. This does, and it also restarts the time Bullet
            // counts towards sleep.
            body.activate(true);
        }
    }
    // What a bare user does for triggers: find the penetrating pairs with the zone.
    int CountZoneOverlaps() {
        int overlaps = 0;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            if (manifold->getBody0() != &zone && manifold->getBody1() != &zone) continue;
            // Bullet also keeps points that are close but apart, with a positive distance, so a
            // manifold alone is no overlap. One point below zero is enough, and the break counts
            // the pair once however many points it has.
            for (int c = 0; c < manifold->getNumContacts(); ++c)
                if (manifold->getContactPoint(c).getDistance() < 0.0f) {
                    ++overlaps;
                    break;
                }
        }
        return overlaps;
    }
};

void BareBulletStep(benchmark::State& state) {
    BareWorld bare;
    // Zero substeps makes Bullet take exactly one step of the given length. By default it would
    // cut time into steps of 1/60 s and carry the rest over.
    bare.world.stepSimulation(Step, 0);
    int step = 0;
    int overlaps = 0;
    for (auto _ : state) {
        if (++step % StepsPerDrop == 0) {
            state.PauseTiming();
            bare.Reset();
            state.ResumeTiming();
        }
        bare.world.stepSimulation(Step, 0);
        // Inside the timed part, because the adapter's step includes its trigger callbacks.
        overlaps += bare.CountZoneOverlaps();
    }
    state.counters["in_trigger"] =
        benchmark::Counter(static_cast<double>(overlaps), benchmark::Counter::kAvgIterations);
    state.counters["bodies"] = BodyCount;
    state.counters["joints"] = static_cast<double>(bare.joints.size());
}

// Both worlds stepped in turn, each step timed on its own: a load that comes and
// goes on the machine hits both sides alike, so their ratio is the steady figure.
void PairedSteps(benchmark::State& state) {
    AdapterWorld adapter;
    BareWorld bare;
    bare.world.stepSimulation(Step, 0);
    using Clock = std::chrono::steady_clock;
    double adapterSeconds = 0.0, bareSeconds = 0.0;
    int step = 0;
    int overlaps = 0;
    for (auto _ : state) {
        // No pause is needed here: only the time between t0 and t2 is counted.
        if (++step % StepsPerDrop == 0) {
            adapter.Reset();
            bare.Reset();
        }
        const auto t0 = Clock::now();
        bare.world.stepSimulation(Step, 0);
        overlaps += bare.CountZoneOverlaps();
        const auto t1 = Clock::now();
        adapter.world.FixedStep(Step);
        const auto t2 = Clock::now();
        bareSeconds += std::chrono::duration<double>(t1 - t0).count();
        adapterSeconds += std::chrono::duration<double>(t2 - t1).count();
        // UseManualTime makes this the iteration's time, so it also decides how many iterations
        // fill the minimum time.
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    benchmark::DoNotOptimize(overlaps);
    const double steps = static_cast<double>(state.iterations());
    state.counters["bare_us"] = bareSeconds / steps * 1e6;
    state.counters["adapter_us"] = adapterSeconds / steps * 1e6;
    // 100 us bare against 108 us through the adapter gives 8.
    state.counters["overhead_pct"] = (adapterSeconds / bareSeconds - 1.0) * 100.0;
}

BENCHMARK(BareBulletStep)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(9);
BENCHMARK(AdapterStep)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(9);
BENCHMARK(PairedSteps)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(0.5)->Repetitions(9);

// Keeps each repetition's CPU time per step and prints only the aggregates. The best
// repetition is the one least disturbed by whatever else runs on the machine.
class StepReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> aggregates;
        // Results are filed under the plain function name, without the suffixes for minimum time
        // and repetitions, so main can look them up as "AdapterStep". Aggregates carry the
        // counters too, hence the second check on the run type.
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate) aggregates.push_back(run);
            else times[run.run_name.function_name].push_back(run.GetAdjustedCPUTime());
            if (run.run_type != Run::RT_Aggregate && run.counters.count("overhead_pct"))
                pairedOverhead.push_back(run.counters.at("overhead_pct"));
        }
        if (!aggregates.empty()) ConsoleReporter::ReportRuns(aggregates);
    }
    // Throws std::out_of_range for a benchmark that did not run, as Median does; main checks count
    // first.
    double Best(const std::string& name) const {
        const auto& all = times.at(name);
        return *std::min_element(all.begin(), all.end());
    }
    double Median(const std::string& name) const {
        std::vector<double> all = times.at(name);
        std::sort(all.begin(), all.end());
        // The fifth of nine repetitions; for an even number, the upper of the middle two.
        return all[all.size() / 2];
    }
    // In microseconds because the registrations set that unit, which the adjusted time follows.
    std::map<std::string, std::vector<double>> times;  // microseconds per step
    std::vector<double> pairedOverhead;                // percent, one per repetition
};

}  // namespace

int main(int argc, char** argv) {
    // Repetitions of the benchmarks run interleaved; a flag on the command line still wins.
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    // The added flag stands before the user's own, and the last setting of a flag wins. The
    // entries point into interleave and argv, so the string must outlive Initialize.
    std::vector<char*> args;
    args.reserve(static_cast<std::size_t>(argc) + 1);
    args.push_back(argv[0]);
    args.push_back(interleave.data());
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    StepReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n%d bodies, 5 joints, 1 trigger; per step\n", BodyCount);
    // A benchmark filter on the command line can leave either one out, and then there is nothing
    // to compare.
    if (reporter.times.count("BareBulletStep") && reporter.times.count("AdapterStep")) {
        const double bare = reporter.Best("BareBulletStep");
        const double adapter = reporter.Best("AdapterStep");
        std::printf("bare Bullet step:   %8.2f us best, %8.2f us median\n", bare, reporter.Median("BareBulletStep"));
        std::printf("adapter FixedStep:  %8.2f us best, %8.2f us median\n", adapter, reporter.Median("AdapterStep"));
        // The frame is 16667 us: a best step of 500 us prints 3.00 % and 9.00 %.
        std::printf("share of a 60 Hz frame (16.67 ms): %.2f %% per step, %.2f %% at 3 steps a frame\n",
                    adapter / 16667.0 * 100.0, 3.0 * adapter / 16667.0 * 100.0);
    }
    if (!reporter.pairedOverhead.empty()) {
        std::vector<double> overhead = reporter.pairedOverhead;
        std::sort(overhead.begin(), overhead.end());
        std::printf(
            "adapter overhead over bare Bullet, steps in turn: %+.1f %% median (%+.1f .. %+.1f)   goal: under 10 %%\n",
            overhead[overhead.size() / 2], overhead.front(), overhead.back());
    }
    return 0;
}
