#pragma once
// What an object looks like: a primitive mesh and its materials. The windowed
// renderer draws these; headless runs keep them as data.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/RunState.h"

namespace Platform {

// Room: a 1 x 1 x 1 room shell seen from inside, in five parts drawn with one
// material slot each: 0 floor, 1 ceiling, 2 the walls across X (right, seen into
// the +X +Z corner), 3 the walls across Z (left), 4 the corner trim (skirting,
// cornice and corner posts). Every other mesh is one part drawn with slot 0.
enum class PrimitiveMesh { Cube, Sphere, Capsule, Cylinder, Plane, Quad, Room };

struct Material {
    std::string name;
    std::string shader = "Standard";
    glm::vec4 color{1.0f};                             // linear RGBA
    glm::vec4 emission{0.0f};                          // added after lighting
    float smoothness = 0.3f;                           // 0 matte .. 1 glossy
    std::map<std::string, float, std::less<>> floats;  // named shader properties

    float GetFloat(std::string_view property) const {
        auto it = floats.find(property);
        return it != floats.end() ? it->second : 0.0f;
    }
    // Looks the key up first: building a std::string key on every call would allocate each frame.
    void SetFloat(std::string_view property, float value) {
        auto it = floats.find(property);
        if (it != floats.end()) it->second = value;
        else floats.emplace(std::string(property), value);
    }
};

class MeshRenderer final : public Cloneable<MeshRenderer> {
public:
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    // Shared between the renderers built from one template, as authored. Slot i
    // draws part i of the mesh; a part without a slot of its own takes slot 0.
    std::vector<std::shared_ptr<Material>> materials;
    bool enabled = true;

    std::string TypeName() const override { return "MeshRenderer"; }

    // The first material as this renderer's own copy: changing it affects no other renderer.
    Material& OwnMaterial() {
        if (materials.empty()) materials.push_back(std::make_shared<Material>());
        if (!*_ownsFirst) {
            materials[0] = std::make_shared<Material>(*materials[0]);
            _ownsFirst = true;
        }
        return *materials[0];
    }

private:
    // A copy shares the first material again, as its template does; only its own
    // OwnMaterial makes it its own.
    RunState<bool> _ownsFirst;
};

}  // namespace Platform
