// The on-disk cache of made sounds and pictures: exact round trips, keys that
// change with anything that changes the result, and entries that do not fit
// (damaged, foreign, of another version) ignored rather than trusted.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/synth/Synth.h"
#include "platform/synth/SynthCache.h"
#include "platform/ui/Sprite.h"

namespace {

using Platform::SynthCache;
using Kind = SynthCache::Kind;

const char* SoundRecipe = R"({"length": 0.1, "seed": 3, "layers": [{"source": "noise", "color": "pink"}]})";
const char* PictureRecipe =
    R"({"size": [9, 7], "shapes": [{"type": "circle", "center": [4, 3], "radius": 3, "fill": "#f80"}]})";

std::string Read(const std::filesystem::path& path) {
    std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
    std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class SynthCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = std::filesystem::path(::testing::TempDir()) /
                  ("synth-cache-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(_folder);
    }
    void TearDown() override { std::filesystem::remove_all(_folder); }

    std::filesystem::path _folder;
};

TEST_F(SynthCacheTest, GivesBackExactlyWhatWasStored) {
    const SynthCache cache(_folder);
    const auto clip = Platform::SynthesizeSound(nlohmann::json::parse(SoundRecipe), "noise");
    const auto sprite = Platform::SynthesizePicture(nlohmann::json::parse(PictureRecipe), "dot");
    const auto soundKey = SynthCache::Key(Kind::Sound, "noise", SoundRecipe);
    const auto pictureKey = SynthCache::Key(Kind::Picture, "dot", PictureRecipe);

    EXPECT_EQ(cache.LoadSound(soundKey, "noise"), nullptr);  // nothing before the first store
    ASSERT_TRUE(cache.Store(soundKey, *clip));
    ASSERT_TRUE(cache.Store(pictureKey, *sprite));

    const auto sound = cache.LoadSound(soundKey, "teeth/noise");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->name(), "teeth/noise");
    EXPECT_EQ(sound->channels(), clip->channels());
    EXPECT_EQ(sound->sampleRate(), clip->sampleRate());
    EXPECT_TRUE(
        std::equal(sound->samples().begin(), sound->samples().end(), clip->samples().begin(), clip->samples().end()));

    const auto picture = cache.LoadPicture(pictureKey, "dot");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 9);
    EXPECT_EQ(picture->height, 7);
    EXPECT_EQ(*picture->pixels, *sprite->pixels);

    // Each kind has its own entries: a sound key does not answer for a picture.
    EXPECT_EQ(cache.LoadPicture(soundKey, "noise"), nullptr);
}

TEST_F(SynthCacheTest, KeysFollowTheKindTheNameAndEveryByteOfTheRecipe) {
    const auto key = SynthCache::Key(Kind::Sound, "hammer-1", SoundRecipe);
    EXPECT_EQ(key, SynthCache::Key(Kind::Sound, "hammer-1", SoundRecipe));
    EXPECT_NE(key, SynthCache::Key(Kind::Picture, "hammer-1", SoundRecipe));
    EXPECT_NE(key, SynthCache::Key(Kind::Sound, "hammer-2", SoundRecipe));
    std::string edited = SoundRecipe;
    edited[edited.find('3')] = '4';  // another seed
    EXPECT_NE(key, SynthCache::Key(Kind::Sound, "hammer-1", edited));
    EXPECT_NE(key, SynthCache::Key(Kind::Sound, "hammer-1", std::string(SoundRecipe) + " "));
}

TEST_F(SynthCacheTest, IgnoresEntriesThatDoNotFitAndTakesANewOne) {
    const SynthCache cache(_folder);
    const auto clip = Platform::SynthesizeSound(nlohmann::json::parse(SoundRecipe), "noise");
    const auto key = SynthCache::Key(Kind::Sound, "noise", SoundRecipe);
    const std::filesystem::path entry = cache.EntryPath(Kind::Sound, key);
    ASSERT_TRUE(cache.Store(key, *clip));
    const std::string good = Read(entry);
    ASSERT_GT(good.size(), 64u + 4u);

    auto setByte = [](std::size_t at, char value) { return [at, value](std::string& bytes) { bytes[at] = value; }; };
    auto setWord = [](std::size_t at, std::uint32_t value) {
        return [at, value](std::string& bytes) { std::memcpy(bytes.data() + at, &value, sizeof value); };
    };
    const struct {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"empty file", [](std::string& b) { b.clear(); }},
        {"header cut short", [](std::string& b) { b.resize(40); }},
        {"last sample cut off", [](std::string& b) { b.pop_back(); }},
        {"a byte too many", [](std::string& b) { b.push_back('\0'); }},
        {"one payload bit flipped", [](std::string& b) { b[b.size() / 2] ^= 0x10; }},
        {"foreign magic", setByte(0, 'P')},
        {"other file format", setWord(8, 2)},
        {"older synthesiser", setWord(12, Platform::SynthVersion - 1)},
        {"a picture entry", setWord(16, 2)},
        {"seven channels", setWord(20, 7)},
        {"another recipe's key", setByte(24, static_cast<char>(good[24] ^ 1))},
        {"no sample rate", setWord(32, 0)},
        {"frames beyond the bound",
         [](std::string& b) {
             const std::uint64_t frames = SynthCache::MaxSoundFrames + 1;
             std::memcpy(b.data() + 40, &frames, sizeof frames);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        c.damage(bytes);
        Write(entry, bytes);
        EXPECT_EQ(cache.LoadSound(key, "noise"), nullptr);
        // The next store replaces the entry and it is trusted again.
        ASSERT_TRUE(cache.Store(key, *clip));
        EXPECT_NE(cache.LoadSound(key, "noise"), nullptr);
    }

    // A picture entry sized past the bound is refused before anything is read.
    const auto sprite = Platform::SynthesizePicture(nlohmann::json::parse(PictureRecipe), "dot");
    const auto pictureKey = SynthCache::Key(Kind::Picture, "dot", PictureRecipe);
    ASSERT_TRUE(cache.Store(pictureKey, *sprite));
    std::string picture = Read(cache.EntryPath(Kind::Picture, pictureKey));
    setWord(20, SynthCache::MaxPictureSide + 1)(picture);
    Write(cache.EntryPath(Kind::Picture, pictureKey), picture);
    EXPECT_EQ(cache.LoadPicture(pictureKey, "dot"), nullptr);
}

TEST_F(SynthCacheTest, WithoutAUsableFolderKeepsNothingAndDoesNotThrow) {
    const auto clip = Platform::SynthesizeSound(nlohmann::json::parse(SoundRecipe), "noise");
    const auto key = SynthCache::Key(Kind::Sound, "noise", SoundRecipe);

    const SynthCache none{std::filesystem::path()};
    EXPECT_FALSE(none.Store(key, *clip));
    EXPECT_EQ(none.LoadSound(key, "noise"), nullptr);

    // A file where the folder should be: the store fails, the game goes on.
    std::filesystem::create_directories(_folder);
    Write(_folder / "blocked", "x");
    const SynthCache blocked(_folder / "blocked");
    EXPECT_FALSE(blocked.Store(key, *clip));
    EXPECT_EQ(blocked.LoadSound(key, "noise"), nullptr);
}

}  // namespace
