#include "platform/ui/UiModule.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Platform {
namespace {

// The HUD parts of one object, found in a single pass over its components.
struct NodeParts {
    const RectTransform* Rect = nullptr;
    Graphic* Visual = nullptr;  // the first graphic: one per object is the rule
    Button* Clickable = nullptr;
};

NodeParts Inspect(const GameObject& object) {
    NodeParts parts;
    for (const auto& component : object.Components()) {
        Component* c = component.get();
        if (!parts.Rect)
            if (auto* rect = dynamic_cast<const RectTransform*>(c)) {
                parts.Rect = rect;
                continue;
            }
        if (!parts.Visual)
            if (auto* graphic = dynamic_cast<Graphic*>(c)) {
                parts.Visual = graphic;
                continue;
            }
        if (!parts.Clickable)
            if (auto* button = dynamic_cast<Button*>(c)) parts.Clickable = button;
    }
    return parts;
}

RectFrame FrameOfChild(const RectFrame& parent, const Transform& child, const NodeParts& parts) {
    const glm::vec3 scale = child.LocalScale();
    return RectTransform::ChildFrame(parent, parts.Rect, {scale.x, scale.y});
}

bool Skipped(const GameObject& object) { return !object.ActiveSelf() || object.IsDestroyPending(); }

// Reverse draw order: the last child first (it is drawn on top), each child's
// subtree before the node itself. Recursion keeps the walk free of allocation.
bool RaycastNode(const Transform& node, const NodeParts& parts, const RectFrame& frame, glm::vec2 point,
                 Graphic*& out) {
    for (int i = node.ChildCount() - 1; i >= 0; --i) {
        const Transform& child = node.GetChild(i);
        if (Skipped(child.gameObject())) continue;
        const NodeParts childParts = Inspect(child.gameObject());
        if (RaycastNode(child, childParts, FrameOfChild(frame, child, childParts), point, out)) return true;
    }
    Graphic* graphic = parts.Visual;
    if (graphic && graphic->enabled && graphic->raycastTarget && frame.ScreenRect().Contains(point)) {
        out = graphic;
        return true;
    }
    return false;
}

struct DrawContext {
    const UiModule& Module;
    std::vector<UiDrawItem>& Out;
    int CanvasSortOrder;
};

void DrawNode(const Transform& node, const NodeParts& parts, const RectFrame& frame, DrawContext& context) {
    if (const Graphic* graphic = parts.Visual; graphic && graphic->enabled) {
        UiDrawItem item;
        item.ScreenRect = frame.ScreenRect();
        item.Scale = frame.Scale;
        item.Color = graphic->color;
        item.ImageWidget = dynamic_cast<const Image*>(graphic);
        item.TextWidget = dynamic_cast<const Text*>(graphic);
        // A button tints the picture it shows when that picture is on its own object.
        if (const Button* button = parts.Clickable;
            button && button->enabled && item.ImageWidget && button->image() == item.ImageWidget) {
            item.ButtonWidget = button;
            item.Pressed = context.Module.IsPressed(*button);
            item.Color *= button->Tint(item.Pressed);
        }
        item.CanvasSortOrder = context.CanvasSortOrder;
        item.Order = static_cast<int>(context.Out.size());
        context.Out.push_back(item);
    }
    for (int i = 0; i < node.ChildCount(); ++i) {
        const Transform& child = node.GetChild(i);
        if (Skipped(child.gameObject())) continue;
        const NodeParts childParts = Inspect(child.gameObject());
        DrawNode(child, childParts, FrameOfChild(frame, child, childParts), context);
    }
}

// The first button in the subtree, in draw order from the top, that takes one of
// `keys` and is showing: its listeners are what the key stands for.
Button* FindKeyButton(const Transform& node, std::uint32_t keys) {
    for (int i = node.ChildCount() - 1; i >= 0; --i) {
        const Transform& child = node.GetChild(i);
        if (Skipped(child.gameObject())) continue;
        if (Button* found = FindKeyButton(child, keys)) return found;
    }
    Button* button = Inspect(node.gameObject()).Clickable;
    if (button && (button->shortcutKeys & keys) != 0 && button->TakesKeys()) return button;
    return nullptr;
}

}  // namespace

UiModule::UiModule() {
    _canvases.reserve(16);
    _sorted.reserve(16);
    if (!Runtime::Exists()) return;
    std::vector<Canvas*> found;
    for (const auto& object : Runtime::Current().Objects())
        if (object && object->IsInPlay()) object->GetComponents<Canvas>(found);
    for (Canvas* canvas : found) RegisterCanvas(*canvas);
}

void UiModule::RegisterCanvas(Canvas& canvas) {
    if (std::find(_canvases.begin(), _canvases.end(), &canvas) == _canvases.end()) _canvases.push_back(&canvas);
}

void UiModule::UnregisterCanvas(Canvas& canvas) { std::erase(_canvases, &canvas); }

const std::vector<Canvas*>& UiModule::Canvases() const {
    _sorted.clear();
    for (Canvas* canvas : _canvases) {
        if (!canvas->HasGameObject()) continue;
        const GameObject& object = canvas->gameObject();
        if (!object.ActiveInHierarchy() || object.IsDestroyPending()) continue;
        if (RectTransform::CanvasOf(canvas->transform()) != canvas) continue;  // nested: part of another tree
        // Insertion keeps equal sort orders in registration order, without allocating.
        auto at = _sorted.end();
        while (at != _sorted.begin() && (*(at - 1))->sortOrder > canvas->sortOrder) --at;
        _sorted.insert(at, canvas);
    }
    return _sorted;
}

UiModule::Hit UiModule::Raycast(glm::vec2 screenPoint) const {
    Hit hit;
    const std::vector<Canvas*>& canvases = Canvases();
    for (auto it = canvases.rbegin(); it != canvases.rend() && !hit.Target; ++it) {
        const Transform& root = (*it)->transform();
        RaycastNode(root, Inspect(root.gameObject()), (*it)->RootFrame(), screenPoint, hit.Target);
        if (!hit.Target) continue;
        // The press bubbles up to the nearest enabled button, no further than the canvas.
        for (const Transform* t = &hit.Target->transform(); t; t = t->Parent()) {
            Button* button = Inspect(t->gameObject()).Clickable;
            if (button && button->enabled) {
                hit.TargetButton = button;
                break;
            }
            if (t == &root) break;
        }
    }
    return hit;
}

bool UiModule::IsPressed(const Button& button) const {
    return _pressed.Get() == &button && _hover.Get() == &button && Runtime::Current().input().PointerHeld();
}

void UiModule::CollectDrawItems(std::vector<UiDrawItem>& out) const {
    out.clear();
    for (Canvas* canvas : Canvases()) {
        const Transform& root = canvas->transform();
        DrawContext context{*this, out, canvas->sortOrder};
        DrawNode(root, Inspect(root.gameObject()), canvas->RootFrame(), context);
    }
}

void UiModule::PressKeyButtons(std::uint32_t keys) {
    // One press per key, on the topmost canvas that has a button for it. The
    // listeners run after the search: they may hide or show widgets.
    for (Key key : AllKeys) {
        if ((keys & KeyBit(key)) == 0) continue;
        Button* target = nullptr;
        const std::vector<Canvas*>& canvases = Canvases();
        for (auto it = canvases.rbegin(); it != canvases.rend() && !target; ++it)
            target = FindKeyButton((*it)->transform(), KeyBit(key));
        if (!target) continue;
        keys &= ~target->shortcutKeys;  // Esc and P on one button: one press, not two
        // Only what a tap on the button's centre would press: not a button under a panel.
        const RectTransform* rect = target->gameObject().GetComponent<RectTransform>();
        if (!rect || Raycast(rect->GetScreenRect().Center()).TargetButton != target) continue;
        EventLog::Instance().Record("key", target->gameObject().name());
        target->onClick.Invoke(target->Id());
    }
}

void UiModule::Hud() {
    const Input& input = Runtime::Current().input();
    if (input.KeysDown() != 0) PressKeyButtons(input.KeysDown());
    const Hit hit = Raycast(input.PointerPosition());
    _pointerOverWidget = hit.Target != nullptr;
    _hover = Ref<Button>(hit.TargetButton);
    if (input.PointerDown()) _pressed = Ref<Button>(hit.TargetButton);
    if (!input.PointerUp()) return;
    Button* pressed = _pressed.Get();
    _pressed.Reset();
    if (!pressed || pressed != hit.TargetButton || !pressed->IsClickable()) return;
    EventLog::Instance().Record("click", pressed->gameObject().name());
    pressed->onClick.Invoke(pressed->Id());
}

}  // namespace Platform
