#pragma once
// Position, orientation and scale of a game object, relative to its parent.
// Space is left-handed, Y up, Z forward, X right; Euler angles are degrees
// applied about Z, then X, then Y, and read back in [0, 360).

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/RunState.h"

namespace Platform {

class Transform final : public Component {
public:
    Transform() = default;
    Transform(const Transform&) = default;  // local pose only; no parent, no children
    ~Transform() override;

    std::unique_ptr<Component> Clone() const override;
    std::string TypeName() const override { return "Transform"; }

    glm::vec3 LocalPosition() const { return _localPosition; }
    glm::quat LocalRotation() const { return _localRotation; }
    glm::vec3 LocalScale() const { return _localScale; }
    glm::vec3 LocalEulerAngles() const;
    // A setter given the value the transform already holds changes nothing: the
    // cached world pose and ChangeCount stay as they are.
    void SetLocalPosition(glm::vec3 position) {
        if (position == _localPosition) return;
        _localPosition = position;
        Changed();
    }
    void SetLocalRotation(glm::quat rotation);
    void SetLocalScale(glm::vec3 scale) {
        if (scale == _localScale) return;
        _localScale = scale;
        Changed();
    }
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 EulerAngles() const;
    glm::vec3 LossyScale() const;  // world scale, ignoring skew
    void SetPosition(glm::vec3 position);
    void SetRotation(glm::quat rotation);
    void SetEulerAngles(glm::vec3 degrees);
    void SetPositionAndRotation(glm::vec3 position, glm::quat rotation);

    glm::vec3 Forward() const;  // +Z of this transform in world space
    glm::vec3 Right() const;    // +X
    glm::vec3 Up() const;       // +Y

    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    glm::vec3 TransformDirection(glm::vec3 local) const;  // rotation only
    glm::vec3 InverseTransformDirection(glm::vec3 world) const;

    void Translate(glm::vec3 worldOffset) { SetPosition(Position() + worldOffset); }
    // Turns so that +Z points at `worldPoint`, keeping +Y as close to `worldUp` as it can.
    void LookAt(glm::vec3 worldPoint, glm::vec3 worldUp = {0.0f, 1.0f, 0.0f});

    Transform* Parent() const { return _tree->parent; }
    // worldPositionStays: keep the world pose (the local pose changes), or keep the
    // local pose (the world pose changes). A parent in another scene moves the
    // object into that scene.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(_tree->children.size()); }
    Transform& GetChild(int index) const { return *_tree->children.at(static_cast<std::size_t>(index)); }
    // A direct child by name; "a/b" walks down the path. nullptr when missing.
    Transform* Find(std::string_view path) const;
    // This transform or a descendant by name, depth first. nullptr when missing.
    Transform* FindDeep(std::string_view name);
    bool IsChildOf(const Transform& ancestor) const;
    Transform& Root();
    int SiblingIndex() const;

    // Goes up whenever any transform's local pose or parent changes (a setter given
    // the value already held changes nothing), or a transform goes away: a cache of
    // world poses (the physics world's) equal to this count knows that nothing has
    // moved since it was filled.
    static std::uint64_t ChangeCount() { return s_changes; }
    // Differs from the last value read whenever this transform's world pose may have
    // changed since (its own pose, an ancestor's or its parent chain): a reader that
    // keeps it can skip a transform that has not moved.
    std::uint64_t WorldStamp() const { return World().stamp; }

private:
    friend class GameObject;
    void DetachFromParent();

    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    // Where the transform hangs in its tree; a copy starts alone.
    struct Hierarchy {
        Transform* parent = nullptr;
        std::vector<Transform*> children;
    };
    RunState<Hierarchy> _tree;

    // The world pose is kept from one read to the next. A change to the local pose
    // or to the parent chain marks this transform and everything below it stale.
    // A stale transform's descendants are all stale (a fresh one's parent is fresh),
    // so marking stops where it meets one already marked.
    struct WorldCache {
        // Not copyable: a copy of the transform starts stale anyway, and RunState
        // then keeps no second, initial copy of the cache.
        WorldCache() = default;
        WorldCache(const WorldCache&) = delete;
        WorldCache(WorldCache&&) = default;
        WorldCache& operator=(WorldCache&&) = default;

        glm::mat4 localToWorld{1.0f};
        glm::mat4 worldToLocal{1.0f};  // each level's inverse; a zero scale reads as 0
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        std::uint64_t stamp = 0;  // new on every recomputation
        bool dirty = true;
        bool inverseDirty = true;
        // The object's ActiveInHierarchy, kept beside the parent link it follows.
        bool activeKnown = false;
        bool active = false;
    };
    mutable RunState<WorldCache> _world;  // a copy starts stale

    void MarkWorldDirty() {
        if (!_world->dirty) MarkSubtreeDirty();
    }
    void Changed() {
        ++s_changes;
        MarkWorldDirty();
    }
    void AssignLocalRotation(glm::quat rotation) {
        if (rotation == _localRotation) return;
        _localRotation = rotation;
        Changed();
    }
    void MarkSubtreeDirty();
    // Likewise for the objects' ActiveInHierarchy in this subtree.
    void MarkActiveDirty() {
        if (_world->activeKnown) MarkSubtreeActiveDirty();
    }
    void MarkSubtreeActiveDirty();
    bool ActiveInHierarchy() const;
    const WorldCache& World() const;
    const glm::mat4& WorldToLocal() const;

    inline static std::uint64_t s_changes = 0;      // one thread runs the game
    inline static std::uint64_t s_worldStamps = 0;  // the last stamp handed out
};

// Euler helpers in the engine's convention (degrees; Z, then X, then Y).
glm::quat QuatFromEuler(glm::vec3 degrees);
glm::vec3 EulerFromQuat(glm::quat rotation);  // each angle in [0, 360)

}  // namespace Platform
