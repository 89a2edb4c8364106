#pragma once
// Decides whether a script condition holds in the game as it is now.
//
//   active NAME    a HUD field of that name points to an active object, else an
//                  object of that name is active
//   inactive NAME  such a widget or object exists and is not active (a name that
//                  exists nowhere is neither active nor inactive, so typos fail)
//   interactable W the widget is active, enabled and its button interactable: a tap
//                  on it would reach the button's listeners

#include <cstdint>

#include "app/harness/Condition.h"

namespace App::Harness {

class FrameDriver;
class SceneQuery;

class ConditionEvaluator {
public:
    ConditionEvaluator(const SceneQuery& query, const FrameDriver& driver) : _query(&query), _driver(&driver) {}

    bool Holds(const Condition& condition) const;

private:
    // 1 active, 0 inactive, -1 nothing of that name.
    int ActiveState(const std::string& name) const;
    // 1 shown, 0 not shown, -1 no such widget or object.
    int ShownState(const std::string& name) const;

    const SceneQuery* _query;
    const FrameDriver* _driver;
};

}  // namespace App::Harness
