/*
 * Builds the demo's whole content through one entry point: first the 3D clinic, then the HUD over
 * it. The small helpers each create a game object, place it under its parent, add the component
 * that draws it and return a reference, so that callers can go on to adjust it. Two behaviours
 * supply the motion: one turns and bobs the brain, the other drives the timer's fill. What comes
 * back to the caller is a pair of plain pointers to HUD images that stay in the scene.
 */
#include "tools/render-demo/DemoScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace RenderDemo {
namespace {

using namespace Platform;

// Turns its object about Y and bobs it, so that a running demo shows motion.
class Spin final : public Cloneable<Spin, Behaviour> {
public:
    // At 40 degrees per second a full turn takes 9 seconds.
    float degreesPerSecond = 40.0f;
    void Update() override {
        // The angle is worked out from the total time, not added to the current rotation, so the
        // turn never reads Euler angles back. This also overwrites whatever rotation the object
        // was given, leaving a fixed tilt of 15 degrees about X.
        _time += Time::DeltaTime();
        transform().SetLocalEulerAngles({15.0f, _time * degreesPerSecond, 0.0f});
        // Only Y is replaced; X and Z are read back each frame, so the object may be moved
        // sideways while it bobs. The height swings 0.06 either side of the base and repeats about
        // every 3.14 seconds.
        const glm::vec3 p = transform().LocalPosition();
        transform().SetLocalPosition({p.x, _baseY + 0.06f * std::sin(_time * 2.0f), p.z});
    }
    // The resting height is kept once, because adding the bob to an already bobbed position would
    // make the object drift.
    void Start() override { _baseY = transform().LocalPosition().y; }

private:
    float _time = 0.0f;
    float _baseY = 0.0f;
};

// Fills its image back and forth.
class Pulse final : public Cloneable<Pulse, Behaviour> {
public:
    // Set by whoever adds the behaviour and not owned here; while it is null, only the time
    // advances.
    Image* image = nullptr;
    void Update() override {
        _time += Time::DeltaTime();
        // The sine is moved from -1..1 into the fill range 0..1; one full swing takes about 7.9
        // seconds.
        if (image) image->SetFillAmount(0.5f + 0.5f * std::sin(_time * 0.8f));
    }

private:
    // Starting at 1 instead of 0 makes the first fill about 0.5 + 0.5 * sin(0.8) = 0.86, a mostly
    // full disc.
    float _time = 1.0f;
};

// Each call makes a new material, so shapes share one only when the same pointer is passed to
// them, and a later change to it then reaches them all. Alpha is set to 1 here; a translucent
// surface has to lower it afterwards.
std::shared_ptr<Material> Surface(glm::vec3 color, float smoothness = 0.3f, glm::vec3 emission = glm::vec3(0.0f)) {
    auto material = std::make_shared<Material>();
    material->color = glm::vec4(color, 1.0f);
    material->smoothness = smoothness;
    material->emission = glm::vec4(emission, 1.0f);
    return material;
}

// The parent is set before the local values, so position, angles (in degrees) and scale are all
// relative to it. Without a parent they are world values.
GameObject& Shape(const std::string& name, PrimitiveMesh mesh, glm::vec3 position, glm::vec3 scale,
                  const std::shared_ptr<Material>& material, glm::vec3 euler = glm::vec3(0.0f),
                  Transform* parent = nullptr) {
    GameObject& object = GameObject::Create(name);
    if (parent) object.transform().SetParent(parent, false);
    object.transform().SetLocalPosition(position);
    object.transform().SetLocalEulerAngles(euler);
    object.transform().SetLocalScale(scale);
    MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
    renderer.mesh = mesh;
    renderer.materials.push_back(material);
    return object;
}

// Placement of a HUD element. The anchor is a fraction of the parent and the pivot a fraction of
// the element itself, with Y counted upwards: {0.5, 1} is the middle of the top edge, so offsets
// down from there are negative.
struct Layout {
    glm::vec2 anchor{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f};
};

// Both anchors get the same point, so the element keeps its own size instead of stretching with
// the parent.
GameObject& Rect(const std::string& name, GameObject& parent, const Layout& layout) {
    GameObject& object = GameObject::Create(name);
    object.transform().SetParent(&parent.transform(), false);
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = layout.anchor;
    rect.pivot = layout.pivot;
    rect.anchoredPosition = layout.position;
    rect.sizeDelta = layout.size;
    return object;
}

// Pictures ignore the pointer by default, so that decoration can't take a press meant for a
// button. A caller that wants a button must turn raycastTarget on again.
Image& Picture(const std::string& name, GameObject& parent, const Layout& layout, const std::string& sprite,
               glm::vec4 color) {
    Image& image = Rect(name, parent, layout).AddComponent<Image>();
    image.sprite = Sprite::Solid(sprite, color);
    image.raycastTarget = false;
    return image;
}

Text& Label(const std::string& name, GameObject& parent, const Layout& layout, const std::string& text, float size,
            glm::vec4 color = glm::vec4(1.0f), TextAlignment alignment = TextAlignment::MiddleCenter) {
    Text& label = Rect(name, parent, layout).AddComponent<Text>();
    label.text = text;
    label.fontSize = size;
    label.color = color;
    label.alignment = alignment;
    return label;
}

// A picture with real pixels: a faceted gem, so that the texture path is in the demo.
SpritePtr GemSprite() {
    const int size = 96;
    // Four bytes per pixel, 96 * 96 * 4 = 36864 in all. The buffer is shared because the sprite
    // goes on holding it after this function returns.
    auto pixels = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres and maps them to -1..1: column 0 gives about -0.99 and
            // column 95 about 0.99, so the gem is symmetrical.
            const float u = (static_cast<float>(x) + 0.5f) / size * 2.0f - 1.0f;
            const float v = (static_cast<float>(y) + 0.5f) / size * 2.0f - 1.0f;  // rows from the top
            // The sum of absolute values is constant along a diamond, which gives the gem its
            // outline: 0 at the centre, 0.92 at the edge.
            const float d = std::abs(u) + std::abs(v);
            // Each quadrant gets one flat brightness: 0.35 top left, 0.2 top right, 0.15 bottom
            // left and 0 bottom right, as if lit from the top left.
            const float facet = (u < 0 ? 0.15f : 0.0f) + (v < 0 ? 0.2f : 0.0f);
            // One pixel is 2/96 wide, and the factor 48 takes alpha from 1 to 0 over that same
            // distance, so the edge is smoothed across about one pixel.
            const float alpha = std::clamp((0.92f - d) * size * 0.5f, 0.0f, 1.0f);
            std::uint8_t* p = pixels->data() + static_cast<std::size_t>((y * size + x) * 4);
            // Each channel is clamped before the cast, since converting an out-of-range float to a
            // byte is undefined. Green does go over: near the centre of the top left facet it
            // comes to about 269.
            p[0] = static_cast<std::uint8_t>(std::clamp(90.0f + 120.0f * facet + 60.0f * (1 - d), 0.0f, 255.0f));
            p[1] = static_cast<std::uint8_t>(std::clamp(200.0f + 200.0f * facet - 40.0f * d, 0.0f, 255.0f));
            p[2] = static_cast<std::uint8_t>(std::clamp(235.0f + 80.0f * facet, 0.0f, 255.0f));
            p[3] = static_cast<std::uint8_t>(alpha * 255.0f);
        }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "gem";
    sprite->width = size;
    sprite->height = size;
    sprite->pixels = pixels;
    return sprite;
}

void BuildWorld() {
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 55.0f;
    camera.backgroundColor = {0.10f, 0.30f, 0.36f, 1.0f};
    cameraObject.transform().SetPosition({0.0f, 6.2f, -7.4f});
    // The position must be set first, as the view direction is taken from it. From here the camera
    // looks about 33 degrees downwards.
    cameraObject.transform().LookAt({0.0f, 0.9f, 0.9f});

    GameObject& sun = GameObject::Create("Sun");
    Light& light = sun.AddComponent<Light>();
    light.color = {1.0f, 0.95f, 0.86f};
    light.intensity = 1.05f;
    light.ambient = {0.36f, 0.40f, 0.46f};
    sun.transform().SetEulerAngles({50.0f, 50.0f, 0.0f});

    // The room.
    Shape("Floor", PrimitiveMesh::Plane, {0, 0, 1.5f}, {1.6f, 1, 1.6f}, Surface({0.52f, 0.46f, 0.38f}, 0.15f));
    // Heights are chosen so that things stand on the floor at Y = 0: a wall 6 high has its centre
    // at 3, the skirting 0.3 high at 0.15.
    Shape("Back wall", PrimitiveMesh::Cube, {0, 3.0f, 5.0f}, {16, 6, 0.2f}, Surface({0.30f, 0.52f, 0.46f}, 0.05f));
    Shape("Skirting", PrimitiveMesh::Cube, {0, 0.15f, 4.85f}, {16, 0.3f, 0.12f}, Surface({0.92f, 0.92f, 0.88f}, 0.3f));
    // Centres fall at X = -3.6, -2.35 and -1.1; a step of 1.25 with a width of 1.15 leaves a gap
    // of 0.1 between cabinets.
    for (int i = 0; i < 3; ++i)
        Shape("Cabinet", PrimitiveMesh::Cube, {-3.6f + 1.25f * static_cast<float>(i), 0.7f, 4.35f}, {1.15f, 1.4f, 0.8f},
              Surface({0.85f, 0.87f, 0.86f}, 0.4f));
    // The cylinder mesh is two units tall, so a Y scale of 0.25 reaches from 1.4, the cabinet top,
    // to 1.9.
    Shape("Jar", PrimitiveMesh::Cylinder, {-3.3f, 1.65f, 4.3f}, {0.35f, 0.25f, 0.35f},
          Surface({0.55f, 0.8f, 0.35f}, 0.8f));
    Shape("Plant pot", PrimitiveMesh::Cylinder, {3.4f, 0.35f, 3.9f}, {0.6f, 0.35f, 0.6f},
          Surface({0.62f, 0.28f, 0.14f}, 0.2f));
    Shape("Plant", PrimitiveMesh::Sphere, {3.4f, 1.15f, 3.9f}, {0.95f, 1.1f, 0.95f},
          Surface({0.16f, 0.45f, 0.12f}, 0.1f));

    // The operating table.
    auto steel = Surface({0.70f, 0.73f, 0.76f}, 0.75f);
    auto dark = Surface({0.16f, 0.17f, 0.19f}, 0.5f);
    Shape("Table top", PrimitiveMesh::Cube, {0, 0.95f, 0.6f}, {3.4f, 0.18f, 1.3f},
          Surface({0.82f, 0.86f, 0.88f}, 0.5f));
    Shape("Mattress", PrimitiveMesh::Cube, {0, 1.1f, 0.6f}, {3.2f, 0.14f, 1.15f}, Surface({0.25f, 0.55f, 0.65f}, 0.2f));
    // Each leg spans 0 to 0.9 and so ends just inside the table top, whose underside is at 0.86.
    for (float x : {-1.4f, 1.4f})
        for (float z : {0.1f, 1.1f}) Shape("Leg", PrimitiveMesh::Cylinder, {x, 0.45f, z}, {0.12f, 0.45f, 0.12f}, steel);

    // The patient, lying on the table.
    auto skin = Surface({0.36f, 0.58f, 0.22f}, 0.25f);
    auto gown = Surface({0.55f, 0.72f, 0.86f}, 0.15f);
    // A capsule stands along Y; 90 degrees about Z lays it along X, the length of the table.
    Shape("Body", PrimitiveMesh::Capsule, {0.25f, 1.45f, 0.6f}, {0.75f, 0.95f, 0.55f}, gown, {0, 0, 90});
    Shape("Head", PrimitiveMesh::Sphere, {-1.2f, 1.55f, 0.55f}, {0.78f, 0.78f, 0.78f}, skin);
    // The flattened pupil reaches 2.02 where the eye ends at 2.0, so it just shows through the
    // top.
    for (float z : {0.38f, 0.76f}) {
        Shape("Eye", PrimitiveMesh::Sphere, {-1.28f, 1.9f, z}, {0.2f, 0.2f, 0.2f}, Surface({0.95f, 0.93f, 0.8f}, 0.8f));
        Shape("Pupil", PrimitiveMesh::Sphere, {-1.3f, 1.99f, z}, {0.08f, 0.06f, 0.08f}, dark);
    }
    Shape("Arm", PrimitiveMesh::Capsule, {0.2f, 1.35f, 1.2f}, {0.24f, 0.6f, 0.24f}, skin, {0, 0, 90});
    Shape("Hand", PrimitiveMesh::Sphere, {0.95f, 1.33f, 1.22f}, {0.3f, 0.22f, 0.3f}, skin);
    Shape("Foot", PrimitiveMesh::Capsule, {1.55f, 1.45f, 0.4f}, {0.22f, 0.25f, 0.22f}, skin, {0, 0, 0});
    Shape("Foot", PrimitiveMesh::Capsule, {1.55f, 1.45f, 0.8f}, {0.22f, 0.25f, 0.22f}, skin, {0, 0, 0});

    // The lamp over the table.
    Shape("Lamp arm", PrimitiveMesh::Cylinder, {-0.6f, 3.6f, 1.1f}, {0.07f, 0.6f, 0.07f}, steel);
    Shape("Lamp shade", PrimitiveMesh::Cylinder, {-0.6f, 2.95f, 1.1f}, {0.9f, 0.08f, 0.9f},
          Surface({0.9f, 0.9f, 0.92f}, 0.6f));
    Shape("Lamp glow", PrimitiveMesh::Sphere, {-0.6f, 2.88f, 1.1f}, {0.6f, 0.1f, 0.6f},
          Surface({1.0f, 0.95f, 0.8f}, 0.0f, {0.9f, 0.85f, 0.6f}));

    // The tray of spare teeth, and a spinning brain.
    GameObject& tray =
        Shape("Tray", PrimitiveMesh::Cube, {1.9f, 1.75f, -0.6f}, {1.5f, 0.08f, 0.8f}, steel, {0, -12, 0});
    auto enamel = Surface({0.95f, 0.93f, 0.84f}, 0.85f);
    // Teeth are children of the tray, so they turn with it and their numbers are scaled by it: a
    // height of 1.3 becomes 1.3 * 0.08 = 0.104 in the world, and an offset of 1.2 puts them just
    // above the tray's surface.
    for (int set = 0; set < 3; ++set)
        for (int t = 0; t < 4; ++t)
            Shape("Tooth", PrimitiveMesh::Cube,
                  {-0.5f + 0.5f * static_cast<float>(set) - 0.09f + 0.06f * static_cast<float>(t), 1.2f, 0.0f},
                  {0.035f, 1.3f, 0.12f}, enamel, {0, 0, 0}, &tray.transform());
    GameObject& brain = Shape("Brain", PrimitiveMesh::Sphere, {-2.0f, 2.05f, -0.6f}, {0.55f, 0.45f, 0.7f},
                              Surface({0.95f, 0.52f, 0.6f}, 0.55f));
    brain.AddComponent<Spin>();
    Shape("Glass", PrimitiveMesh::Cylinder, {-2.0f, 1.6f, -0.6f}, {0.45f, 0.05f, 0.45f},
          Surface({0.6f, 0.85f, 0.95f}, 0.9f));
    auto glassDome = Surface({0.7f, 0.9f, 1.0f}, 0.95f);
    // Lowered after the fact because Surface makes opaque materials. The dome has its own
    // material, so nothing else turns translucent, and the brain inside stays visible.
    glassDome->color.a = 0.28f;
    Shape("Dome", PrimitiveMesh::Sphere, {-2.0f, 2.0f, -0.6f}, {0.85f, 0.85f, 0.85f}, glassDome);
}

DemoScene BuildHud() {
    DemoScene demo;
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();

    const glm::vec4 white(1.0f);
    const glm::vec4 ink(0.05f, 0.07f, 0.09f, 1.0f);
    const glm::vec4 blue(0.10f, 0.35f, 0.75f, 1.0f);

    // Top: pause and sound buttons, the day's progress.
    for (auto [name, icon, anchorX, x] :
         {std::tuple{"pauseButton", "pause", 0.0f, 40.0f}, std::tuple{"soundButton", "sound_on", 1.0f, -40.0f}}) {
        // The anchor and the pivot share the same corner, so 40 and -40 are equal margins from the
        // left and right edges.
        Image& disc =
            Picture(name, canvas, {{anchorX, 1.0f}, {anchorX, 1.0f}, {x, -60.0f}, {150, 150}}, "circle", white);
        disc.raycastTarget = true;
        disc.gameObject().AddComponent<Button>();
        // The icon stays out of pointer hits, so a press on it lands on the disc that carries the
        // button.
        Picture(std::string(name) + "Icon", disc.gameObject(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {96, 96}}, icon,
                blue);
    }
    Image& track = Picture("progressTrack", canvas, {{0.5f, 1.0f}, {0.5f, 1.0f}, {0, -170}, {560, 60}}, "bar_track",
                           {0.02f, 0.04f, 0.05f, 0.45f});
    // The fill is 12 units smaller than the track both ways, which leaves a border of 6 all round.
    Image& fill = Picture("progressBar", track.gameObject(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {548, 48}},
                          "bar_fill", {0.35f, 0.85f, 0.2f, 1.0f});
    fill.type = ImageType::Filled;
    fill.fillMethod = FillMethod::Horizontal;
    fill.SetFillAmount(2.0f / 3.0f);
    demo.progressFill = &fill;
    // The escaped bytes are a middle dot in UTF-8. The space after them also ends the escape,
    // which would otherwise swallow a following hex digit.
    Label("dayText", canvas, {{0.5f, 1.0f}, {0.5f, 1.0f}, {0, -90}, {600, 90}}, "Day 1  \xC2\xB7  Teeth", 58);

    // Money, top right under the sound button.
    Picture("coin", canvas, {{1.0f, 1.0f}, {1.0f, 1.0f}, {-250, -265}, {70, 70}}, "coin", {1.0f, 0.72f, 0.12f, 1.0f});
    // Right-aligned against the margin, so a longer amount grows towards the coin, which ends 10
    // units left of this box.
    Label("moneyText", canvas, {{1.0f, 1.0f}, {1.0f, 1.0f}, {-40, -265}, {200, 80}}, "1250$", 50, white,
          TextAlignment::MiddleRight);

    // The finish card.
    Image& card = Picture("finishCard", canvas, {{0.5f, 0.0f}, {0.5f, 0.0f}, {0, 520}, {940, 330}}, "panel",
                          {0.97f, 0.96f, 0.92f, 1.0f});
    GameObject& c = card.gameObject();
    Picture("avatar", c, {{0.0f, 0.5f}, {0.5f, 0.5f}, {150, 0}, {220, 220}}, "avatar", {0.42f, 0.66f, 0.28f, 1.0f});
    Label("title", c, {{0.0f, 1.0f}, {0.0f, 1.0f}, {290, -30}, {600, 80}}, "Operation done!", 52, ink,
          TextAlignment::MiddleLeft);
    const char* icons[] = {"tooth", "hand", "brain"};
    const glm::vec4 iconColors[] = {
        {0.96f, 0.94f, 0.85f, 1.0f}, {0.42f, 0.66f, 0.28f, 1.0f}, {0.95f, 0.55f, 0.62f, 1.0f}};
    // Icons are centred at 340, 480 and 620. Only the first two get a check mark, so the third
    // item reads as still open.
    for (int i = 0; i < 3; ++i) {
        const float x = 340.0f + 140.0f * static_cast<float>(i);
        Picture(icons[i], c, {{0.0f, 0.5f}, {0.5f, 0.5f}, {x, -30}, {110, 110}}, icons[i], iconColors[i]);
        if (i < 2)
            Picture("checkMark", c, {{0.0f, 0.5f}, {0.5f, 0.5f}, {x + 40, -70}, {80, 80}}, "check",
                    {0.25f, 0.8f, 0.2f, 1.0f});
    }
    Picture("stamp", c, {{1.0f, 0.0f}, {0.5f, 0.5f}, {-130, 120}, {200, 200}}, "stamp", {0.85f, 0.12f, 0.1f, 0.8f});
    Image& timer =
        Picture("timer", c, {{1.0f, 1.0f}, {0.5f, 0.5f}, {-70, -70}, {80, 80}}, "circle", {0.2f, 0.55f, 0.95f, 1.0f});
    timer.type = ImageType::Filled;
    timer.fillMethod = FillMethod::Radial360;
    timer.SetFillAmount(0.7f);
    demo.timer = &timer;
    // The behaviour sits on the card but drives the timer, replacing the fill of 0.7 set above
    // once it updates.
    c.AddComponent<Pulse>().image = &timer;
    // Made through Rect because the sprite comes from pixels, not from a name and colour; the
    // raycast flag therefore has to be cleared by hand.
    Image& gem = Rect("gem", c, {{0.0f, 0.0f}, {0.5f, 0.5f}, {50, 50}, {56, 56}}).AddComponent<Image>();
    gem.sprite = GemSprite();
    gem.raycastTarget = false;

    // The action button and the hint cursor.
    Image& action = Picture("chooseThisButton", canvas, {{0.5f, 0.0f}, {0.5f, 0.0f}, {0, 210}, {640, 180}}, "button",
                            {1.0f, 0.5f, 0.08f, 1.0f});
    action.raycastTarget = true;
    action.gameObject().AddComponent<Button>();
    Label("label", action.gameObject(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {600, 150}}, "CHOOSE THIS", 68);
    Picture("circle", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {-260, 110}, {110, 110}}, "ring", {1, 1, 1, 0.85f});
    Picture("hand", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {-230, 40}, {170, 170}}, "hand", white);
    Label("hint", canvas, {{0.5f, 1.0f}, {0.5f, 1.0f}, {0, -330}, {900, 90}}, "Tap the mouth to knock the teeth out",
          40);
    return demo;
}

}  // namespace

// The parameter goes unused: objects are made through GameObject::Create, which takes no runtime.
DemoScene BuildDemoScene(Platform::Runtime& /*runtime*/) {
    BuildWorld();
    return BuildHud();
}

}  // namespace RenderDemo
