#pragma once
// Where a scripted pointer goes. Parsed once from the script; resolved to a
// screen point every frame (see TargetResolver), so a pointer held on an object
// follows it while it moves.

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace App::Harness {

struct Target {
    enum class Kind {
        Screen,     // X,Y: screen pixels, origin bottom left
        Object,     // @NAME: the first active object of that name
        Behaviour,  // @:TYPE, @:TYPE/N, @:TYPE.FIELD (which one is decided against the live scene)
        Widget,     // #W: the centre of a HUD widget
    };

    Kind kind = Kind::Screen;
    glm::vec2 screen{0.0f};  // Screen
    std::string name;        // Object: the object's name; Widget: the field (path) or object name
    // Behaviour: "TYPE" or "TYPE.FIELD" as written; a dotted type name ("Teeth.SceneComponents.ToothUc")
    // and a field after it are told apart by the types present in the scene.
    std::string typePath;
    int index = 0;                // Behaviour: /N (from 1); 0 when not given (the first one)
    std::string fieldAfterIndex;  // Behaviour: @:TYPE/N.FIELD, the field of the N-th behaviour
    bool hasOffset = false;
    glm::vec3 offset{0.0f};  // world units, added to an object's position before projecting
    std::string text;        // as written, for messages
};

}  // namespace App::Harness
