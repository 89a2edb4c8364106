#pragma once
// A script condition (`until C`, `expect C`), parsed once and evaluated against
// the live game between frames by ConditionEvaluator.

#include <string>

namespace App::Harness {

enum class CompareOp { Less, LessEqual, Equal, GreaterEqual, Greater, NotEqual };

bool Compare(double left, CompareOp op, double right);
const char* CompareOpText(CompareOp op);

struct Condition {
    enum class Kind {
        Scene,         // scene N: the active scene's build index
        Marker,        // marker NAME: a phase marker (empty ecs component) is present
        NoMarker,      // no marker NAME
        Active,        // active NAME: a HUD widget or an object of that name is active
        Inactive,      // inactive NAME: it exists and is not active
        Interactable,  // interactable W: a press on the widget would reach its button
        Money,         // money OP N
        Pref,          // pref KEY OP N
        Scale,         // scale NAME OP N: local scale x of the first active object of that name
        Text,          // text W TEXT: the widget's text is exactly TEXT
        Event,         // event TEXT: an event whose name contains TEXT happened since the scene loaded
        Objects,       // objects :TYPE OP N: active objects carrying a behaviour of that type
    };

    Kind kind = Kind::Scene;
    std::string name;   // marker, object/widget, pref key, event text or type
    std::string label;  // text: the text wanted
    CompareOp op = CompareOp::Equal;
    double value = 0.0;
    std::string text;  // as written, for messages
};

}  // namespace App::Harness
