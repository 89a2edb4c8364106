// The 3D pass, read back from real frames: where things land, which side is lit.

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "tests/platform/render/RenderFixture.h"

namespace Platform::RenderTesting {
namespace {

using SceneRender = RenderFixture;

constexpr RenderQuality AllLevels[] = {RenderQuality::High, RenderQuality::Medium, RenderQuality::Low};

TEST_F(SceneRender, FrameIsNotBlank) {
    MakeCamera({0, 2, -6}, {0, 0, 0}, {0.2f, 0.3f, 0.5f, 1.0f});
    MakeLight({0.3f, -1.0f, 0.5f});
    MakeMesh(PrimitiveMesh::Sphere, {0, 0, 0}, {0.9f, 0.4f, 0.1f, 1.0f});
    MakeMesh(PrimitiveMesh::Plane, {0, -0.5f, 0}, {0.5f, 0.5f, 0.5f, 1.0f});
    RenderFrame();
    ASSERT_EQ(frameWidth, Width);
    ASSERT_EQ(frameHeight, Height);
    std::set<int> colours;
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        colours.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
    EXPECT_GT(colours.size(), 100u) << "a lit sphere on a floor has many shades";
    EXPECT_EQ(renderer->Stats().MeshesDrawn, 2);
}

// Each primitive, in a known colour, shows up where the camera projects its centre.
TEST_F(SceneRender, ObjectsAppearWhereTheCameraProjectsThem) {
    const Camera& camera = MakeCamera({0, 0, -8}, {0, 0, 0});
    struct Case {
        PrimitiveMesh Mesh;
        glm::vec3 Position;
        glm::vec4 Color;
        bool (*Check)(Rgb);
    } cases[] = {
        {PrimitiveMesh::Cube, {-1.5f, 2.0f, 0}, {1, 0, 0, 1}, IsRed},
        {PrimitiveMesh::Sphere, {1.5f, 2.0f, 0}, {0, 1, 0, 1}, IsGreen},
        {PrimitiveMesh::Capsule, {-1.5f, -1.5f, 0}, {0, 0, 1, 1}, IsBlue},
        {PrimitiveMesh::Cylinder, {1.5f, -1.5f, 0}, {1, 0, 0, 1}, IsRed},
        {PrimitiveMesh::Quad, {0, 0.2f, 0}, {0, 1, 0, 1}, IsGreen},
    };
    for (const Case& c : cases) MakeMesh(c.Mesh, c.Position, c.Color, "Unlit");
    for (RenderQuality level : AllLevels) {
        SCOPED_TRACE(QualityName(level));
        renderer->SetQuality(level);
        RenderFrame();
        ASSERT_EQ(frameWidth, Width);  // a smaller 3D pass still fills the whole frame
        ASSERT_EQ(frameHeight, Height);
        for (const Case& c : cases) {
            const glm::vec3 screen = camera.WorldToScreenPoint(c.Position);
            const Rgb pixel = At(glm::vec2(screen));
            EXPECT_TRUE(c.Check(pixel)) << "mesh " << static_cast<int>(c.Mesh) << " at " << screen.x << "," << screen.y
                                        << " shows " << pixel.R << "," << pixel.G << "," << pixel.B;
        }
        // Between them only the background.
        EXPECT_TRUE(IsBlack(At(glm::vec2(camera.WorldToScreenPoint({0, 2.0f, 0})))));
        EXPECT_TRUE(IsBlack(At(5, 5)));
    }
}

// The face towards the camera and the light is the bright one: a wrong winding
// or a flipped normal would show the far, unlit side instead.
TEST_F(SceneRender, LitSideFacesTheLight) {
    const Camera& camera = MakeCamera({0, 0, -6}, {0, 0, 0});
    Light& sun = MakeLight({0, 0, 1}, glm::vec3(0.05f));  // travelling with the camera's view
    MakeMesh(PrimitiveMesh::Cube, {-1.2f, 0, 0}, {0.8f, 0.8f, 0.8f, 1});
    MakeMesh(PrimitiveMesh::Sphere, {1.2f, 0, 0}, {0.8f, 0.8f, 0.8f, 1});
    for (RenderQuality level : AllLevels) {
        SCOPED_TRACE(QualityName(level));
        renderer->SetQuality(level);
        sun.transform().LookAt({0, 0, 1});
        RenderFrame();
        for (float x : {-1.2f, 1.2f}) EXPECT_GT(Brightness(At(glm::vec2(camera.WorldToScreenPoint({x, 0, 0})))), 450);

        // Turned round, the light comes from behind: the visible faces go dim.
        sun.transform().LookAt({0, 0, -1});
        RenderFrame();
        for (float x : {-1.2f, 1.2f}) EXPECT_LT(Brightness(At(glm::vec2(camera.WorldToScreenPoint({x, 0, 0})))), 200);
    }
}

// A half-size 3D pass (low) shows each of its pixels as two by two of the frame:
// no blur, and no row or column drawn twice as thick as the others.
TEST_F(SceneRender, AHalfSizePassShowsEachPixelAsTwoByTwo) {
    static_assert(Width % 2 == 0 && Height % 2 == 0);
    MakeCamera({0, 0, -6}, {0, 0, 0});
    MakeLight({0.3f, -0.4f, 1});
    MakeMesh(PrimitiveMesh::Sphere, {0, 0, 0}, {0.8f, 0.5f, 0.3f, 1}, "Standard", glm::vec3(3.0f));
    renderer->SetQuality(RenderQuality::Low);
    ASSERT_EQ(SettingsFor(RenderQuality::Low).RenderScale, 0.5f);
    RenderFrame();
    const auto same = [](Rgb a, Rgb b) { return a.R == b.R && a.G == b.G && a.B == b.B; };
    int blocks = 0, uneven = 0, shaded = 0;
    for (int y = 0; y < Height; y += 2)
        for (int x = 0; x < Width; x += 2) {
            const Rgb a = At(x, y);
            ++blocks;
            if (!same(At(x + 1, y), a) || !same(At(x, y + 1), a) || !same(At(x + 1, y + 1), a)) ++uneven;
            if (x > 0 && !same(At(x - 2, y), a)) ++shaded;  // the sphere's shading changes across it
        }
    EXPECT_EQ(uneven, 0) << "of " << blocks << " blocks";
    EXPECT_GT(shaded, blocks / 20);
}

// A mirroring scale flips the triangles' winding; the renderer must still cull the back.
TEST_F(SceneRender, MirroredObjectsStillShowTheirFront) {
    const Camera& camera = MakeCamera({0, 0, -6}, {0, 0, 0});
    MakeLight({0, 0, 1}, glm::vec3(0.05f));
    MakeMesh(PrimitiveMesh::Cube, {0, 0, 0}, {0.8f, 0.8f, 0.8f, 1}, "Standard", {-1.0f, 1.0f, 1.0f});
    RenderFrame();
    EXPECT_GT(Brightness(At(glm::vec2(camera.WorldToScreenPoint({0, 0, 0})))), 450);
}

TEST_F(SceneRender, InactiveDisabledAndCulledRenderersAreNotDrawn) {
    const Camera& camera = MakeCamera({0, 0, -8}, {0, 0, 0});
    MakeMesh(PrimitiveMesh::Cube, {-1.5f, 0, 0}, {1, 0, 0, 1}, "Unlit").gameObject().SetActive(false);
    MakeMesh(PrimitiveMesh::Cube, {1.5f, 0, 0}, {1, 0, 0, 1}, "Unlit").enabled = false;
    MakeMesh(PrimitiveMesh::Cube, {0, 0, -20}, {1, 0, 0, 1}, "Unlit");  // behind the camera
    MakeMesh(PrimitiveMesh::Sphere, {0, 1.5f, 0}, {0, 1, 0, 1}, "Unlit");
    RenderFrame();
    EXPECT_TRUE(IsBlack(At(glm::vec2(camera.WorldToScreenPoint({-1.5f, 0, 0})))));
    EXPECT_TRUE(IsBlack(At(glm::vec2(camera.WorldToScreenPoint({1.5f, 0, 0})))));
    EXPECT_TRUE(IsGreen(At(glm::vec2(camera.WorldToScreenPoint({0, 1.5f, 0})))));
    EXPECT_EQ(renderer->Stats().MeshesDrawn, 1);
    EXPECT_EQ(renderer->Stats().MeshesCulled, 1);
}

TEST_F(SceneRender, NearerObjectHidesFartherOne) {
    const Camera& camera = MakeCamera({0, 0, -8}, {0, 0, 0});
    MakeMesh(PrimitiveMesh::Cube, {0, 0, 2}, {1, 0, 0, 1}, "Unlit", glm::vec3(2.0f));
    MakeMesh(PrimitiveMesh::Sphere, {0, 0, -1}, {0, 0, 1, 1}, "Unlit");
    RenderFrame();
    EXPECT_TRUE(IsBlue(At(glm::vec2(camera.WorldToScreenPoint({0, 0, -1})))));
    EXPECT_TRUE(IsRed(At(glm::vec2(camera.WorldToScreenPoint({0.8f, 0.8f, 1})))));
}

TEST_F(SceneRender, ObjectCastsShadowOnTheFloor) {
    const Camera& camera = MakeCamera({0, 6, -6}, {0, 0, 0}, {0.3f, 0.3f, 0.3f, 1});
    MakeLight({0, -1, 0}, glm::vec3(0.2f));  // straight down
    MakeMesh(PrimitiveMesh::Plane, {0, 0, 0}, {0.8f, 0.8f, 0.8f, 1});
    MakeMesh(PrimitiveMesh::Cube, {0, 2.0f, 0}, {0.8f, 0.8f, 0.8f, 1});
    for (RenderQuality level : AllLevels) {
        SCOPED_TRACE(QualityName(level));
        renderer->SetQuality(level);
        RenderFrame();
        // Under the raised cube the floor is in shadow; off to the side it is lit.
        const Rgb under = At(glm::vec2(camera.WorldToScreenPoint({0, 0, -0.2f})));
        const Rgb aside = At(glm::vec2(camera.WorldToScreenPoint({2.5f, 0, -0.2f})));
        EXPECT_LT(Brightness(under) + 150, Brightness(aside));
        // The floor casts onto nothing: only the cube goes into the map.
        EXPECT_EQ(renderer->Stats().ShadowCasters, 1);
        EXPECT_EQ(renderer->Stats().PartialReceivers, 1);  // the floor
    }
}

// A still scene keeps its shadow map (and where its shadows fall) rather than
// working it out again, and the picture stays the same; once the caster moves,
// the map is drawn again and the shadow follows it, and a caster turned
// see-through stops casting.
TEST_F(SceneRender, AShadowMapIsDrawnAgainOnlyWhenItsCastersMove) {
    const Camera& camera = MakeCamera({0, 6, -6}, {0, 0, 0}, {0.3f, 0.3f, 0.3f, 1});
    MakeLight({0, -1, 0}, glm::vec3(0.2f));
    MakeMesh(PrimitiveMesh::Plane, {0, 0, 0}, {0.8f, 0.8f, 0.8f, 1}, "Standard", glm::vec3(2.0f));
    MeshRenderer& cube = MakeMesh(PrimitiveMesh::Cube, {0, 2.0f, 0}, {0.8f, 0.8f, 0.8f, 1});
    const glm::vec2 left(camera.WorldToScreenPoint({-1.5f, 0, -0.2f}));
    const glm::vec2 middle(camera.WorldToScreenPoint({0, 0, -0.2f}));
    for (RenderQuality level : AllLevels) {
        SCOPED_TRACE(QualityName(level));
        cube.transform().SetPosition({0, 2.0f, 0});
        renderer->SetQuality(level);
        RenderFrame();
        const std::vector<std::uint8_t> first = pixels;
        RenderFrame();
        EXPECT_TRUE(renderer->Stats().ShadowMapReused);
        EXPECT_EQ(renderer->Stats().ShadowTriangles, 0);
        EXPECT_TRUE(pixels == first);

        cube.transform().SetPosition({-1.5f, 2.0f, 0});
        RenderFrame();
        EXPECT_FALSE(renderer->Stats().ShadowMapReused);
        EXPECT_GT(renderer->Stats().ShadowTriangles, 0);
        // The shadow left the middle and lies under the cube where it went.
        EXPECT_LT(Brightness(At(left)) + 150, Brightness(At(middle)));

        // Nothing moved, but the cube became mostly see-through: it casts no more.
        cube.materials[0]->color.a = 0.3f;
        RenderFrame();
        EXPECT_EQ(renderer->Stats().ShadowCasters, 0);
        EXPECT_GT(Brightness(At(left)) + 150, Brightness(At(middle)));
        cube.materials[0]->color.a = 1.0f;
    }
}

// At high the sky is a gradient drawn behind everything; once it was wholly
// covered and nothing moved it is left out, with the same picture, and drawn
// again as soon as something in front of it moves away.
TEST_F(SceneRender, ASkyThatWasWhollyCoveredIsNotDrawnUntilSomethingMoves) {
    const Camera& camera = MakeCamera({0, 0, -8}, {0, 0, 0}, {0.2f, 0.4f, 0.9f, 1});
    MeshRenderer& wall = MakeMesh(PrimitiveMesh::Cube, {0, 0, 2}, {1, 0, 0, 1}, "Unlit", glm::vec3(40.0f, 40.0f, 1));
    renderer->SetQuality(RenderQuality::High);
    ASSERT_TRUE(renderer->Settings().SkyGradient);
    RenderFrame();
    EXPECT_FALSE(renderer->Stats().SkyHidden);
    RenderFrame();
    const std::vector<std::uint8_t> covered = pixels;
    EXPECT_TRUE(renderer->Stats().SkyHidden);
    RenderFrame();
    EXPECT_TRUE(renderer->Stats().SkyHidden);
    EXPECT_TRUE(pixels == covered);
    EXPECT_TRUE(IsRed(At(glm::vec2(camera.WorldToScreenPoint({0, 0, 1})))));

    wall.transform().SetPosition({30, 0, 2});  // off to the side: the right half of the view is sky
    RenderFrame();
    EXPECT_FALSE(renderer->Stats().SkyHidden);
    // The gradient, not the flat clear colour: lighter at the top than at the bottom.
    const Rgb top = At(glm::vec2(Width - 5, Height - 5));
    const Rgb bottom = At(glm::vec2(Width - 5, 5));
    EXPECT_GT(top.B, top.R + 60);
    EXPECT_GT(Brightness(top), Brightness(bottom) + 30);
}

// Under a big box (a ceiling) a shape gets no direct light at all, as it would
// from the shadow map, but without reading it; what the ceiling hides casts no
// shadow of its own, and a shape out in the light still does.
TEST_F(SceneRender, ABigBoxKeepsTheLightOffWhatIsWhollyUnderIt) {
    const Camera& camera = MakeCamera({0, 2, -7}, {0, 0.5f, 0}, {0.3f, 0.3f, 0.3f, 1});
    MakeLight({0, -1, 0}, glm::vec3(0.15f));  // straight down
    MakeMesh(PrimitiveMesh::Plane, {0, -0.5f, 0}, {0.8f, 0.8f, 0.8f, 1});
    MakeMesh(PrimitiveMesh::Cube, {-1.5f, 2.5f, 0}, {0.8f, 0.8f, 0.8f, 1}, "Standard", {2.0f, 0.1f, 2.0f});
    MakeMesh(PrimitiveMesh::Sphere, {-1.5f, 0, 0}, {0.8f, 0.8f, 0.8f, 1});
    MakeMesh(PrimitiveMesh::Sphere, {1.5f, 0, 0}, {0.8f, 0.8f, 0.8f, 1});
    for (RenderQuality level : AllLevels) {
        SCOPED_TRACE(QualityName(level));
        renderer->SetQuality(level);
        RenderFrame();
        const RenderStats& stats = renderer->Stats();
        EXPECT_EQ(stats.DarkReceivers, 1);     // the sphere under the ceiling
        EXPECT_EQ(stats.PartialReceivers, 1);  // the floor, under both the ceiling and the other sphere
        EXPECT_EQ(stats.ShadowCasters, 2);     // the ceiling and the sphere in the light
        const Rgb covered = At(glm::vec2(camera.WorldToScreenPoint({-1.5f, 0.35f, -0.2f})));
        const Rgb open = At(glm::vec2(camera.WorldToScreenPoint({1.5f, 0.35f, -0.2f})));
        EXPECT_LT(Brightness(covered) + 150, Brightness(open));
    }
}

// Drawn straight into the window, the frame is the same as drawn off-screen and copied there.
TEST_F(SceneRender, DrawingStraightIntoTheWindowChangesNothing) {
    MakeCamera({0, 2, -6}, {0, 0, 0}, {0.2f, 0.3f, 0.5f, 1.0f});
    MakeLight({0.3f, -1.0f, 0.5f});
    MakeMesh(PrimitiveMesh::Sphere, {0, 0, 0}, {0.9f, 0.4f, 0.1f, 1.0f});
    MakeMesh(PrimitiveMesh::Plane, {0, -0.5f, 0}, {0.5f, 0.5f, 0.5f, 1.0f});
    MakeImage(MakeCanvas(), {100, 100}, {300, 200}, {0.1f, 0.8f, 0.2f, 0.7f});
    for (RenderQuality level : AllLevels) {
        SCOPED_TRACE(QualityName(level));
        renderer->SetQuality(level);
        renderer->SetPresentDirect(false);
        RenderFrame();
        const std::vector<std::uint8_t> copied = pixels;
        renderer->SetPresentDirect(true);
        RenderFrame();
        ASSERT_EQ(copied.size(), pixels.size());
        // The window's buffer has its own layout (BGRA): a blend may round the other way.
        int differ = 0, most = 0;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const int d = std::abs(static_cast<int>(pixels[i]) - static_cast<int>(copied[i]));
            differ += d != 0 ? 1 : 0;
            most = std::max(most, d);
        }
        EXPECT_LE(most, 1);
        EXPECT_LT(differ, static_cast<int>(pixels.size() / 1000)) << differ << " bytes differ";
        renderer->SetPresentDirect(false);
    }
}

// Round shapes hand GL only the triangles that can face the eye: whatever their
// scale, squash, turn or mirroring, and from near or far, the picture is the one
// every triangle gives.
TEST_F(SceneRender, RoundShapesDrawOnlyWhatFacesTheEyeAndLookTheSame) {
    MakeLight({0.3f, -1.0f, 0.5f});
    MakeMesh(PrimitiveMesh::Plane, {0, -1.2f, 0}, {0.5f, 0.5f, 0.5f, 1.0f});
    struct Shape {
        PrimitiveMesh Mesh;
        glm::vec3 Position, Scale, Turn;
    };
    const Shape shapes[] = {
        {PrimitiveMesh::Sphere, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, {0, 0, 0}},
        {PrimitiveMesh::Sphere, {1.4f, 0.2f, 0.5f}, {0.6f, 1.5f, 0.9f}, {20, 40, 10}},
        {PrimitiveMesh::Capsule, {-1.3f, 0, 0.3f}, {0.5f, 0.7f, 0.5f}, {0, 0, 70}},
        {PrimitiveMesh::Capsule, {0.5f, 1.2f, -0.6f}, {-0.4f, 0.5f, 0.4f}, {30, 0, 0}},  // mirrored
        {PrimitiveMesh::Cylinder, {-0.6f, -0.7f, -1.0f}, {0.8f, 0.3f, 0.8f}, {10, 0, 25}},
        {PrimitiveMesh::Cylinder, {1.0f, -0.6f, -1.2f}, {0.3f, 0.6f, -0.3f}, {0, 60, 80}},  // mirrored
    };
    for (const Shape& shape : shapes) {
        MeshRenderer& mesh = MakeMesh(shape.Mesh, shape.Position, {0.8f, 0.5f, 0.3f, 1.0f}, "Standard", shape.Scale);
        mesh.materials[0]->smoothness = 0.7f;  // sharp highlights: the per-pixel variant too
        mesh.gameObject().transform().SetLocalEulerAngles(shape.Turn);
    }
    Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0}, {0.2f, 0.3f, 0.5f, 1.0f});
    const glm::vec3 eyes[] = {{0, 1, -6}, {5, 4, 2}, {-3, -0.5f, 3}, {0.3f, 9, 0.2f}, {1.2f, 0.4f, -1.4f}};
    for (const glm::vec3 eye : eyes) {
        SCOPED_TRACE(testing::Message() << eye.x << ", " << eye.y << ", " << eye.z);
        camera.transform().SetPosition(eye);
        camera.transform().LookAt({0, 0, 0});
        renderer->SetDrawOnlyFacing(false);
        RenderFrame();
        const std::vector<std::uint8_t> every = pixels;
        const int all = renderer->Stats().Triangles;
        renderer->SetDrawOnlyFacing(true);
        RenderFrame();
        EXPECT_LT(renderer->Stats().Triangles, all * 4 / 5);
        ASSERT_EQ(every.size(), pixels.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < pixels.size(); ++i) differ += pixels[i] != every[i] ? 1 : 0;
        EXPECT_EQ(differ, 0u);
    }
}

// A room renderer colours each of its parts with its own slot: the floor, the
// ceiling, the walls across X and across Z each show their material; with a
// single material every part takes it.
TEST_F(SceneRender, EachPartOfARoomDrawsWithItsMaterialSlot) {
    const Camera& camera = MakeCamera({-3, 0, -3}, {2, 0, 2});
    MeshRenderer& room = MakeMesh(PrimitiveMesh::Room, {0, 0, 0}, {1, 0, 0, 1}, "Unlit", {10, 6, 10});
    const glm::vec4 colours[] = {{0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}};
    for (const glm::vec4& colour : colours) {
        auto material = std::make_shared<Material>(*room.materials[0]);
        material->color = colour;
        room.materials.push_back(material);
    }
    const glm::vec3 floor{2, -3, 2}, ceiling{2, 3, 2}, rightWall{5, 0, 3.5f}, leftWall{3.5f, 0, 5};
    const auto pixel = [&](glm::vec3 point) { return At(glm::vec2(camera.WorldToScreenPoint(point))); };
    RenderFrame();
    EXPECT_TRUE(IsRed(pixel(floor)));
    EXPECT_TRUE(IsGreen(pixel(ceiling)));
    EXPECT_TRUE(IsBlue(pixel(rightWall)));
    const Rgb left = pixel(leftWall);
    EXPECT_GT(Brightness(left), 700) << "the left walls take slot 3 (white)";
    EXPECT_EQ(renderer->Stats().MeshesDrawn, 5);

    room.materials.resize(1);
    RenderFrame();
    for (glm::vec3 point : {floor, ceiling, rightWall, leftWall}) EXPECT_TRUE(IsRed(pixel(point)));
}

// Copies of one mesh in one state go to GL as one instanced draw, in the
// main pass and into the shadow map: the picture is the one the separate draws
// give, at every level. The scene has what must keep draws apart: mirrored
// copies, other materials, sharp highlights, copies in and out of a big box's
// shadow, and see-through copies that must still blend back to front (two of
// one colour with another between them).
TEST_F(SceneRender, CopiesOfAMeshDrawnTogetherLookAsDrawnOneByOne) {
    MakeCamera({1, 5, -7}, {0, 0, 0}, {0.2f, 0.3f, 0.5f, 1.0f});
    MakeLight({0.3f, -1.0f, 0.4f});
    MakeMesh(PrimitiveMesh::Plane, {0, -0.5f, 0}, {0.6f, 0.6f, 0.6f, 1}, "Standard", glm::vec3(2.0f));
    MakeMesh(PrimitiveMesh::Cube, {2.5f, 1.8f, 2.0f}, {0.7f, 0.7f, 0.7f, 1}, "Standard", {2.5f, 0.1f, 2.5f});
    for (int i = 0; i < 30; ++i) {
        const float x = static_cast<float>(i % 6) - 2.5f, z = static_cast<float>(i / 6) - 1.0f;
        const bool mirrored = i % 7 == 3, other = i % 5 == 4, shiny = i % 6 == 1;
        MeshRenderer& cube = MakeMesh(PrimitiveMesh::Cube, {x, 0.2f * static_cast<float>(i % 3), z},
                                      other ? glm::vec4(0.2f, 0.5f, 0.9f, 1) : glm::vec4(0.9f, 0.5f, 0.2f, 1),
                                      "Standard", glm::vec3(mirrored ? -0.4f : 0.4f, 0.3f + 0.05f * x, 0.4f));
        cube.materials[0]->smoothness = shiny ? 0.9f : 0.3f;
        cube.gameObject().transform().SetLocalEulerAngles({0, 17.0f * static_cast<float>(i), 5});
    }
    for (int i = 0; i < 4; ++i)
        MakeMesh(PrimitiveMesh::Sphere, {static_cast<float>(i) - 1.5f, 0.4f, -2.2f}, {0.3f, 0.8f, 0.3f, 1}, "Standard",
                 glm::vec3(0.5f));
    // See-through, one behind the other on a line from the eye: red, green, red,
    // the green one less so (a state of its own).
    for (int i = 0; i < 3; ++i) {
        const float along = 4.0f + 0.6f * static_cast<float>(i);
        MakeMesh(PrimitiveMesh::Cube, glm::vec3(1, 5, -7) + along * glm::normalize(glm::vec3(-1, -5, 7)),
                 i == 1 ? glm::vec4(0.1f, 0.9f, 0.1f, 0.7f) : glm::vec4(0.9f, 0.1f, 0.1f, 0.5f), "Unlit",
                 glm::vec3(0.4f));
    }
    renderer->SetReuseShadowMap(false);  // both frames draw the map
    for (RenderQuality level : AllLevels) {
        SCOPED_TRACE(QualityName(level));
        renderer->SetQuality(level);
        renderer->SetBatchDraws(false);
        RenderFrame();
        const std::vector<std::uint8_t> separate = pixels;
        const RenderStats one = renderer->Stats();
        renderer->SetBatchDraws(true);
        RenderFrame();
        const RenderStats batched = renderer->Stats();
        EXPECT_EQ(one.DrawCalls, one.MeshesDrawn);
        EXPECT_LT(batched.DrawCalls * 2, one.DrawCalls);
        EXPECT_GT(one.ShadowDrawCalls, 20);
        EXPECT_LT(batched.ShadowDrawCalls * 3, one.ShadowDrawCalls);
        EXPECT_EQ(batched.Triangles, one.Triangles);
        EXPECT_EQ(batched.ShadowTriangles, one.ShadowTriangles);
        EXPECT_GT(batched.DarkReceivers, 0);
        ASSERT_EQ(separate.size(), pixels.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < pixels.size(); ++i) differ += pixels[i] != separate[i] ? 1 : 0;
        EXPECT_EQ(differ, 0u);
    }
}

TEST_F(SceneRender, NoCameraShowsOnlyTheBackground) {
    MakeMesh(PrimitiveMesh::Cube, {0, 0, 0}, {1, 0, 0, 1}, "Unlit");
    RenderFrame();
    EXPECT_FALSE(renderer->Stats().HasCamera);
    EXPECT_EQ(renderer->Stats().MeshesDrawn, 0);
}

}  // namespace
}  // namespace Platform::RenderTesting
