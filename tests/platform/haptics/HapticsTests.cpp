/*
 * Checks that haptic requests reach both the current output and the event log, with values clamped
 * first and repeated requests logged once. Haptics is called through static functions that pass
 * each request to a replaceable output; most tests install one that records into a vector. The
 * output, the log and the clock are shared by the whole process, so tests put them back or read
 * only events logged since they began.
 */
#include "platform/haptics/Haptics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/haptics/LogHapticsOutput.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace {

using Platform::EventLog;
using Platform::HapticFallback;
using Platform::Haptics;

// The defaults let heavy and stop requests be stored with a name alone.
struct Request {
    std::string Name;
    float Intensity = 0.0f;
    float Sharpness = 0.0f;
    float Duration = 0.0f;
    HapticFallback Fallback = HapticFallback::None;
};

// What a device would have been asked to do.
class RecordingOutput final : public Platform::HapticsOutput {
public:
    // Haptics owns the output while the vector belongs to the test, so the output has to be
    // replaced before the vector goes away. TearDown does this in the fixture.
    explicit RecordingOutput(std::vector<Request>& requests) : _requests(requests) {}
    void HeavyImpact() override { _requests.push_back({"heavy"}); }
    void Continuous(float intensity, float sharpness, float duration, HapticFallback fallback) override {
        _requests.push_back({"continuous", intensity, sharpness, duration, fallback});
    }
    void Stop() override { _requests.push_back({"stop"}); }

private:
    std::vector<Request>& _requests;
};

class HapticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Haptics::SetOutput(std::make_unique<RecordingOutput>(requests));
        // Marks where this test's events begin, because the log still holds those of earlier
        // tests.
        _from = EventLog::Instance().NextSequence();
    }
    void TearDown() override { Haptics::SetOutput(nullptr); }

    std::vector<Platform::LoggedEvent> Logged() const {
        std::vector<Platform::LoggedEvent> haptic;
        for (auto& e : EventLog::Instance().Since(_from))
            if (e.Kind == "haptic") haptic.push_back(e);
        return haptic;
    }

    std::vector<Request> requests;

private:
    std::uint64_t _from = 0;
};

TEST_F(HapticsTest, EachRequestReachesTheOutputAndTheEventLogInOrder) {
    Haptics::HeavyImpact();
    Haptics::Continuous(0.9f, 0.07f, 0.1f, HapticFallback::LightImpact);
    Haptics::Stop();

    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].Name, "heavy");
    EXPECT_EQ(requests[1].Name, "continuous");
    EXPECT_FLOAT_EQ(requests[1].Intensity, 0.9f);
    EXPECT_FLOAT_EQ(requests[1].Sharpness, 0.07f);
    EXPECT_FLOAT_EQ(requests[1].Duration, 0.1f);
    EXPECT_EQ(requests[1].Fallback, HapticFallback::LightImpact);
    EXPECT_EQ(requests[2].Name, "stop");

    const auto logged = Logged();
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0].Name, "heavy");
    EXPECT_EQ(logged[0].Value, 1.0);
    EXPECT_EQ(logged[1].Name, "continuous");
    // The float 0.9f widened to double is about 0.89999998, so comparing it exactly with 0.9 would
    // fail.
    EXPECT_NEAR(*logged[1].Value, 0.9, 1e-6);
    EXPECT_EQ(logged[2].Name, "stop");
}

// A hold renews the continuous vibration every frame: the device gets each
// renewal, the log one entry for the vibration and one for the stop that ends it.
TEST_F(HapticsTest, AVibrationRenewedEveryFrameIsLoggedOnceWithTheStopThatEndsIt) {
    constexpr float Dt = 1.0f / 60.0f;
    std::int64_t frame = 0;
    // Moves the clock on before each call. The frame number carries over from one use to the next,
    // so time runs on through the whole test.
    const auto frames = [&](int count, auto&& each) {
        for (int i = 0; i < count; ++i) {
            Platform::Time::BeginFrame(Dt, ++frame);
            each();
        }
    };
    const auto hold = [] { Haptics::Continuous(0.9f, 0.07f, 0.1f, HapticFallback::LightImpact); };
    const auto names = [this] {
        std::string text;
        for (const auto& e : Logged()) text += e.Name + " ";
        return text;
    };

    frames(30, hold);
    frames(20, [] { Haptics::Stop(); });  // released: asked every frame
    // The output gets all 30 renewals and all 20 stops, while the log below keeps one of each.
    EXPECT_EQ(requests.size(), 50u);
    EXPECT_EQ(names(), "continuous stop ");

    // Let run out by itself, the next hold is a new vibration, and so is a
    // change of feel; a stop after the vibration ran out ends nothing.
    frames(1, hold);
    frames(10, [] {});  // 0.17 s: past its 0.1 s
    frames(1, hold);
    // One frame after the last hold that vibration is still running, so the new entry comes from
    // intensity going from 0.9 to 0.5, not from a gap.
    frames(1, [] { Haptics::Continuous(0.5f, 0.07f, 0.1f, HapticFallback::LightImpact); });
    frames(10, [] {});
    frames(1, [] { Haptics::Stop(); });
    // The second part adds three vibrations and no stop: two ran out by themselves, one was
    // replaced by a different feel, and the final Stop found nothing running.
    EXPECT_EQ(names(), "continuous stop continuous continuous continuous ");
    // The clock is global, so the frames counted here must not carry over into other tests.
    Platform::Time::Reset();
}

struct ClampCase {
    const char* name;
    float intensity, sharpness, duration;
    float expectedIntensity, expectedSharpness, expectedDuration;
};
// GoogleTest finds this through the argument's namespace and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.name; }

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// Intensity and sharpness are held to 0 to 1, while duration has only a lower bound: 2.0 passes
// unchanged. With no maximum to fall back on, an infinite duration becomes 0, as NaN does.
const ClampCase ClampCases[] = {
    {"InRangeUnchanged", 0.5f, 0.25f, 0.1f, 0.5f, 0.25f, 0.1f},
    {"AboveOne", 1.5f, 7.0f, 2.0f, 1.0f, 1.0f, 2.0f},
    {"BelowZero", -0.2f, -3.0f, -1.0f, 0.0f, 0.0f, 0.0f},
    {"Bounds", 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f},
    {"NaNIsZero", NaN, NaN, NaN, 0.0f, 0.0f, 0.0f},
    {"Infinities", Inf, -Inf, Inf, 1.0f, 0.0f, 0.0f},
};

class HapticsClampTest : public HapticsTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(HapticsClampTest, ContinuousValuesAreClampedForOutputAndLog) {
    const ClampCase& c = GetParam();
    Haptics::Continuous(c.intensity, c.sharpness, c.duration, HapticFallback::MediumImpact);

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Intensity, c.expectedIntensity);
    EXPECT_EQ(requests[0].Sharpness, c.expectedSharpness);
    EXPECT_EQ(requests[0].Duration, c.expectedDuration);
    const auto logged = Logged();
    ASSERT_EQ(logged.size(), 1u);
    ASSERT_TRUE(logged[0].Value.has_value());
    // Exact comparison works here because both sides are the same float widened to double.
    EXPECT_EQ(*logged[0].Value, static_cast<double>(c.expectedIntensity));
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores, and they must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, HapticsClampTest, ::testing::ValuesIn(ClampCases),
                         [](const auto& test) { return std::string(test.param.name); });

// Does without the fixture because it swaps the output itself and ends with the logging one in
// place.
TEST(HapticsOutputTest, NullPutsTheLoggingOutputBackAndItStillRecordsEvents) {
    std::vector<Request> requests;
    Haptics::SetOutput(std::make_unique<RecordingOutput>(requests));
    Haptics::SetOutput(nullptr);
    // A pointer cast gives null for any other output type, so the check fails cleanly instead of
    // throwing.
    EXPECT_NE(dynamic_cast<Platform::LogHapticsOutput*>(&Haptics::Output()), nullptr);

    std::vector<std::string> debugLines;
    const int sink = Platform::Log::AddSink([&](Platform::LogLevel level, std::string_view line) {
        if (level == Platform::LogLevel::Debug) debugLines.emplace_back(line);
    });
    const auto from = EventLog::Instance().NextSequence();
    Haptics::Continuous(2.0f, 0.5f, 0.1f, HapticFallback::LightImpact);
    // The sink writes to debugLines by reference, so it has to be gone before that vector is.
    Platform::Log::RemoveSink(sink);

    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(EventLog::Instance().Contains("haptic", "continuous", from));
    ASSERT_EQ(debugLines.size(), 1u);
    // The request asked for 2.0, so 1.00 in the text shows that clamping comes before the output.
    EXPECT_NE(debugLines[0].find("intensity 1.00"), std::string::npos) << debugLines[0];
    EXPECT_NE(debugLines[0].find("light impact"), std::string::npos) << debugLines[0];
}

}  // namespace
