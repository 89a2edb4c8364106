// A script shown in the window: the built program runs it under a real (or a
// private Xvfb) display, and the screenshot of its last frame must show the
// patient, the hammer on the mouth and the HUD where the game put them, while
// the run itself stays the headless one frame for frame.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <stb/stb_image.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "tests/support/TestDisplay.h"
#include "tests/support/TestDirectory.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int Width = 540;  // the windowed default
constexpr int Height = 960;

// Into the teeth scene, let the camera fly in, three blows on the mouth.
constexpr const char* TeethScript = "until scene 1 within 5\n"
                                    "wait 1.5\n"
                                    "tap @:ZombiePointsUc.teethPoint\n"
                                    "wait 0.3\n"
                                    "tap @:ZombiePointsUc.teethPoint\n"
                                    "wait 0.3\n"
                                    "tap @:ZombiePointsUc.teethPoint\n"
                                    "wait 0.3\n";

constexpr const char* Mouth = ":ZombiePointsUc.teethPoint";
constexpr const char* Forehead = ":ZombiePointsUc.teethPoint+0,0.3,0";

struct Rgb {
    int r = 0, g = 0, b = 0;
};

int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

std::ostream& operator<<(std::ostream& out, Rgb c) { return out << "rgb(" << c.r << "," << c.g << "," << c.b << ")"; }

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    // x, y in pixels from the top left.
    Rgb At(int x, int y) const {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Engine screen points count from the bottom left.
    Rgb AtScreenPoint(glm::vec2 p) const {
        const int x = std::clamp(static_cast<int>(p.x), 0, width - 1);
        const int y = std::clamp(height - 1 - static_cast<int>(p.y), 0, height - 1);
        return At(x, y);
    }
};

bool Load(const fs::path& file, Picture& picture) {
    int channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> data(
        stbi_load(file.string().c_str(), &picture.width, &picture.height, &channels, 3), stbi_image_free);
    if (!data) return false;
    picture.rgb.assign(data.get(), data.get() + picture.width * picture.height * 3);
    return true;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Json LastLine(const fs::path& path) {
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last.empty() ? Json() : Json::parse(last);
}

// The teeth scene's camera angle, from the shipped scene.
float TeethFieldOfView() {
    std::ifstream in(fs::path(ZC_CONTENT_DIR) / "scenes" / "teeth.json");
    const Json scene = Json::parse(in);
    float found = 0.0f;
    auto visit = [&](auto&& self, const Json& node) -> void {
        if (node.is_object()) {
            if (node.value("type", "") == "Camera" && node.contains("fieldOfView"))
                found = node["fieldOfView"].get<float>();
            for (const auto& [key, child] : node.items()) self(self, child);
        } else if (node.is_array()) {
            for (const Json& child : node) self(self, child);
        }
    };
    visit(visit, scene);
    return found;
}

glm::vec3 Vec3(const Json& v) { return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; }

// Where a world point shows, worked out here on its own: a left-handed camera
// looking along +Z, rotated by Euler angles applied Z, then X, then Y.
glm::vec2 Project(const Json& camera, glm::vec3 world, float fieldOfView) {
    const glm::vec3 e = glm::radians(Vec3(camera["euler"]));
    const glm::quat rotation = glm::angleAxis(e.y, glm::vec3(0, 1, 0)) * glm::angleAxis(e.x, glm::vec3(1, 0, 0)) *
                               glm::angleAxis(e.z, glm::vec3(0, 0, 1));
    const glm::vec3 local = glm::inverse(rotation) * (world - Vec3(camera["position"]));
    const float scale = (static_cast<float>(Height) * 0.5f) / std::tan(glm::radians(fieldOfView) * 0.5f);
    return {static_cast<float>(Width) * 0.5f + local.x / local.z * scale,
            static_cast<float>(Height) * 0.5f + local.y / local.z * scale};
}

class WindowedScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!Platform::RenderTesting::EnsureDisplay(why)) GTEST_SKIP() << why;
        _dir = TestSupport::FreshTestDirectory("zc-window-script");
    }
    void TearDown() override {
        if (!_dir.empty()) fs::remove_all(_dir);
    }

    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(_dir / name) << text;
        return _dir / name;
    }

    // Runs the game (with its own store) and returns its exit code; -1 when it did not exit.
    int Run(std::vector<std::string> args, const std::string& tag) {
        args.insert(args.begin(), {ZC_APP_BINARY, "--data-dir", (_dir / ("data-" + tag)).string()});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string out = (_dir / (tag + ".out")).string();
        const std::string err = (_dir / (tag + ".err")).string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        // Under the sanitizers the window's system libraries (D-Bus, the GL driver)
        // leave blocks at exit that the leak checker would turn into an exit code;
        // the headless run keeps the leak check.
        std::vector<std::string> envStore;
        for (char** e = environ; *e != nullptr; ++e)
            if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0) envStore.emplace_back(*e);
        const char* asan = std::getenv("ASAN_OPTIONS");
        const bool windowed = std::find(args.begin(), args.end(), "--headless") == args.end();
        if (windowed)
            envStore.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "detect_leaks=0");
        else if (asan) envStore.push_back(std::string("ASAN_OPTIONS=") + asan);
        std::vector<char*> envp;
        for (std::string& e : envStore) envp.push_back(e.data());
        envp.push_back(nullptr);
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(spawned);
            return -1;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        _lastErr = ReadAll(err);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path _dir;
    std::string _lastErr;
};

TEST_F(WindowedScriptTest, ScreenshotAfterAScriptShowsThePatientTheHammerAndTheHud) {
    const fs::path script = Write("teeth.zcs", TeethScript);
    const fs::path shot = _dir / "shot.png";
    ASSERT_EQ(Run({"--script", script.string(), "--screenshot", shot.string(), "--state-out",
                   (_dir / "window.jsonl").string(), "--track", Mouth, "--track", Forehead},
                  "window"),
              0)
        << _lastErr;
    // The same script headless at the same screen size: the window only shows the
    // frames, it does not change them (fixed frame time, the script's pointer only).
    ASSERT_EQ(
        Run({"--headless", "--width", std::to_string(Width), "--height", std::to_string(Height), "--script",
             script.string(), "--state-out", (_dir / "headless.jsonl").string(), "--track", Mouth, "--track", Forehead},
            "headless"),
        0)
        << _lastErr;
    const Json shown = LastLine(_dir / "window.jsonl");
    const Json headless = LastLine(_dir / "headless.jsonl");
    ASSERT_TRUE(shown.is_object());
    EXPECT_EQ(shown["scene"], 1);
    EXPECT_EQ(shown, headless);

    Picture picture;
    ASSERT_TRUE(Load(shot, picture)) << "no readable PNG at " << shot;
    ASSERT_EQ(picture.width, Width);
    ASSERT_EQ(picture.height, Height);

    // Not blank: the picture holds many colours.
    std::vector<bool> seen(1 << 12, false);
    int colours = 0;
    for (int y = 0; y < Height; y += 4)
        for (int x = 0; x < Width; x += 4) {
            const Rgb c = picture.At(x, y);
            const int key = (c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4);
            if (!seen[static_cast<std::size_t>(key)]) ++colours;
            seen[static_cast<std::size_t>(key)] = true;
        }
    EXPECT_GT(colours, 40);

    const float fov = TeethFieldOfView();
    ASSERT_GT(fov, 0.0f);
    const Json& camera = shown["camera"];
    const glm::vec2 mouthAt = Project(camera, Vec3(shown["tracked"][Mouth]["position"]), fov);
    const glm::vec2 foreheadAt = Project(camera, Vec3(shown["tracked"][Forehead]["position"]), fov);
    ASSERT_TRUE(mouthAt.x > 0 && mouthAt.x < Width && mouthAt.y > 0 && mouthAt.y < Height)
        << mouthAt.x << "," << mouthAt.y;
    ASSERT_GT(foreheadAt.y, mouthAt.y + 100.0f);

    // The wall behind, at the picture's side at the patient's eye height.
    const Rgb background = picture.AtScreenPoint({4.0f, foreheadAt.y});
    const Rgb forehead = picture.AtScreenPoint(foreheadAt);
    const Rgb mouth = picture.AtScreenPoint(mouthAt);
    SCOPED_TRACE(::testing::Message() << "background " << background << ", forehead " << forehead << " at "
                                      << foreheadAt.x << "," << foreheadAt.y << ", mouth " << mouth << " at "
                                      << mouthAt.x << "," << mouthAt.y);
    // The patient's skin is green, and it is not the wall.
    EXPECT_GT(forehead.g, forehead.r + 20);
    EXPECT_GT(forehead.g, forehead.b + 20);
    EXPECT_GT(Distance(forehead, background), 60);
    // On the mouth: the hammer that just struck, or the open mouth; neither skin nor wall.
    EXPECT_GT(Distance(mouth, forehead), 60);
    EXPECT_GT(Distance(mouth, background), 60);

    // The pause and sound buttons are blue discs in the top corners.
    auto bluePixels = [&](int left) {
        int count = 0;
        for (int y = 0; y < Height / 8; ++y)
            for (int x = left; x < left + Width / 5; ++x) {
                const Rgb c = picture.At(x, y);
                if (c.b > c.r + 80 && c.b > c.g + 20) ++count;
            }
        return count;
    };
    EXPECT_GT(bluePixels(0), 500);
    EXPECT_GT(bluePixels(Width - Width / 5), 500);
}

TEST_F(WindowedScriptTest, AFailedScriptExitsOneAndStillLeavesItsLastFrame) {
    const fs::path script = Write("fails.zcs", "wait 0.2\nexpect scene 3\n");
    const fs::path shot = _dir / "shot.png";
    EXPECT_EQ(Run({"--script", script.string(), "--screenshot", shot.string()}, "window"), 1) << _lastErr;
    EXPECT_NE(_lastErr.find("fails.zcs:2:"), std::string::npos) << _lastErr;
    Picture picture;
    EXPECT_TRUE(Load(shot, picture));
}

}  // namespace
