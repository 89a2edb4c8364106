#pragma once
// The game-side types of the content fixtures, shared by the tests and the fuzz
// target: a behaviour with one field of every codec family, a hand marker with
// an index, a teeth counter, an asset with a nested struct list, and a resource
// kind ("tune") made by a provider that counts its loads.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/content/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/DataAsset.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Fixture {

enum class Mood { Calm, Angry, Sleepy };

struct Tune {
    std::string name;
    float length = 0.0f;
};

class HandUc final : public Platform::Cloneable<HandUc, Platform::Behaviour> {
public:
    int handId = 0;
};

class TeethProgressUc final : public Platform::Cloneable<TeethProgressUc, Platform::Behaviour> {
public:
    bool completed = false;
};

struct PatientStruct {
    std::string name;
    Platform::Ref<Platform::GameObject> prefab;
    std::vector<Platform::Ref<Platform::GameObject>> trayHands;  // each with a HandUc whose handId indexes `hands`
    std::vector<Platform::Ref<Platform::GameObject>> hands;
};

struct PatientData : Platform::DataAsset {
    std::string title;
    std::vector<PatientStruct> patients;  // at least 2
    int firstPatient = 0;                 // an index into patients
};

class HeadUc final : public Platform::Cloneable<HeadUc, Platform::Behaviour> {
public:
    float speed = 0.0f;  // required
    int count = 0;
    std::string label;
    Mood mood = Mood::Calm;
    glm::vec3 offset{0.0f};
    glm::vec4 tint{1.0f};
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    std::optional<float> limit;
    Platform::Ref<Platform::Transform> jaw;
    Platform::Ref<Platform::GameObject> eye;
    Platform::Ref<HandUc> hand;
    Platform::Ref<Platform::Transform> teethRoot;  // more than 3 children
    std::vector<Platform::Ref<Platform::Transform>> points;
    Platform::Ref<Platform::GameObject> spare;
    std::shared_ptr<const PatientData> data;
    std::vector<std::shared_ptr<const Tune>> tunes;  // not empty
};

// Loads of the tune provider since the last Reset.
int TuneLoads();
void ResetTuneLoads();

// Registers the fixture types (and the engine types) into `registry`.
void RegisterFixtureTypes(Platform::Content::TypeRegistry& registry);

}  // namespace Fixture
