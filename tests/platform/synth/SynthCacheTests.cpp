// The on-disk cache of made sounds and pictures: exact round trips, keys that
// change with anything that changes the result, and entries that do not fit
// (damaged, foreign, of another version) ignored rather than trusted.

#include <gtest/gtest.h>

#include <chrono>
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

#include <unistd.h>

namespace {

using Platform::SynthCache;
using Kind = SynthCache::Kind;

// The seed holds the only 3 in this text, and the key test relies on that when it edits the first
// 3 it finds.
const char* SoundRecipe = R"({"length": 0.1, "seed": 3, "layers": [{"source": "noise", "color": "pink"}]})";
// The two sides differ, so a cache that swapped width and height would be caught by the 9 and 7
// expected later.
const char* PictureRecipe =
    R"({"size": [9, 7], "shapes": [{"type": "circle", "center": [4, 3], "radius": 3, "fill": "#f80"}]})";

// Takes the whole file in one read into a string sized beforehand. The file must exist, because
// file_size throws when it does not.
std::string Read(const std::filesystem::path& path) {
    std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
    std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Replaces the whole file. The stream is a temporary, so it is flushed and closed when the
// statement ends and the next call already sees the new bytes.
void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Gives each test a folder path of its own and clears it before and after. Only the path is
// prepared: the folder itself does not exist when a test body starts, so the first successful
// Store also shows that the cache creates it.
class SynthCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The running test's name is part of the path, so tests of this fixture that run side by
        // side do not share entries.
        _folder = std::filesystem::path(::testing::TempDir()) /
                  ("synth-cache-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted run may have left, since an old entry would break the checks
        // that expect an empty cache.
        std::filesystem::remove_all(_folder);
    }
    void TearDown() override { std::filesystem::remove_all(_folder); }

    std::filesystem::path _folder;
};

TEST_F(SynthCacheTest, GivesBackExactlyWhatWasStored) {
    const SynthCache cache(_folder);
    const auto clip = Platform::SynthesizeSound(nlohmann::json::parse(SoundRecipe), "noise");
    const auto sprite = Platform::SynthesizePicture(nlohmann::json::parse(PictureRecipe), "dot");
    // The key is taken from the recipe's text as written, not from the parsed JSON that the
    // synthesiser gets.
    const auto soundKey = SynthCache::Key(Kind::Sound, "noise", SoundRecipe);
    const auto pictureKey = SynthCache::Key(Kind::Picture, "dot", PictureRecipe);

    EXPECT_EQ(cache.LoadSound(soundKey, "noise"), nullptr);  // nothing before the first store
    ASSERT_TRUE(cache.Store(soundKey, *clip));
    ASSERT_TRUE(cache.Store(pictureKey, *sprite));

    // Loads under another name than the clip was made with. The entry is found by its key alone,
    // and the clip that comes back carries the name the caller passes.
    const auto sound = cache.LoadSound(soundKey, "teeth/noise");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->name(), "teeth/noise");
    EXPECT_EQ(sound->channels(), clip->channels());
    EXPECT_EQ(sound->sampleRate(), clip->sampleRate());
    // The form with four iterators also compares the lengths, and the samples must be equal
    // without any tolerance.
    EXPECT_TRUE(
        std::equal(sound->samples().begin(), sound->samples().end(), clip->samples().begin(), clip->samples().end()));

    const auto picture = cache.LoadPicture(pictureKey, "dot");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 9);
    EXPECT_EQ(picture->height, 7);
    // Compares the pixel bytes behind the two pointers. The pointers themselves differ, as the
    // loaded picture has its own buffer.
    EXPECT_EQ(*picture->pixels, *sprite->pixels);

    // Each kind has its own entries: a sound key does not answer for a picture.
    EXPECT_EQ(cache.LoadPicture(soundKey, "noise"), nullptr);
}

TEST_F(SynthCacheTest, KeysFollowTheKindTheNameAndEveryByteOfTheRecipe) {
    const auto key = SynthCache::Key(Kind::Sound, "hammer-1", SoundRecipe);
    // The same input must give the same key again, otherwise no stored entry would be found later.
    EXPECT_EQ(key, SynthCache::Key(Kind::Sound, "hammer-1", SoundRecipe));
    EXPECT_NE(key, SynthCache::Key(Kind::Picture, "hammer-1", SoundRecipe));
    EXPECT_NE(key, SynthCache::Key(Kind::Sound, "hammer-2", SoundRecipe));
    std::string edited = SoundRecipe;
    edited[edited.find('3')] = '4';  // another seed
    EXPECT_NE(key, SynthCache::Key(Kind::Sound, "hammer-1", edited));
    // A trailing space leaves the JSON's meaning unchanged but still gives a new key: the key
    // follows bytes, not meaning.
    EXPECT_NE(key, SynthCache::Key(Kind::Sound, "hammer-1", std::string(SoundRecipe) + " "));
}

TEST_F(SynthCacheTest, IgnoresEntriesThatDoNotFitAndTakesANewOne) {
    const SynthCache cache(_folder);
    const auto clip = Platform::SynthesizeSound(nlohmann::json::parse(SoundRecipe), "noise");
    const auto key = SynthCache::Key(Kind::Sound, "noise", SoundRecipe);
    const std::filesystem::path entry = cache.EntryPath(Kind::Sound, key);
    ASSERT_TRUE(cache.Store(key, *clip));
    const std::string good = Read(entry);
    // The damage below patches fixed offsets, the furthest being eight bytes at 40, which end
    // before 48. An entry longer than 68 bytes keeps all of them inside the string.
    ASSERT_GT(good.size(), 64u + 4u);

    // Both helpers return a lambda that holds its offset and value by copy, so it can be kept in
    // the table and run after the helper has returned.
    auto setByte = [](std::size_t at, char value) { return [at, value](std::string& bytes) { bytes[at] = value; }; };
    // Writes four bytes in the machine's own byte order. memcpy is used because the target is a
    // plain char buffer at an arbitrary offset.
    auto setWord = [](std::size_t at, std::uint32_t value) {
        return [at, value](std::string& bytes) { std::memcpy(bytes.data() + at, &value, sizeof value); };
    };
    // Each case spoils one thing in an otherwise good entry. The offsets follow the header: magic
    // at 0, file format at 8, synthesiser version at 12, kind at 16, channels at 20, key at 24,
    // sample rate at 32 and frame count at 40. The flipped payload bit leaves the size and the
    // header fields as they were, so it is noticed only if the payload itself is checked.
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
             // The smallest count over the bound. It is eight bytes wide, so it is copied here and
             // not through setWord, which writes four.
             const std::uint64_t frames = SynthCache::MaxSoundFrames + 1;
             std::memcpy(b.data() + 40, &frames, sizeof frames);
         }},
    };
    // Every round starts from a fresh copy of the good bytes, so damage does not add up from case
    // to case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        c.damage(bytes);
        // The damaged bytes go to the path the key leads to, so the load finds the file and has to
        // refuse it by its contents.
        Write(entry, bytes);
        EXPECT_EQ(cache.LoadSound(key, "noise"), nullptr);
        // The next store replaces the entry and it is trusted again.
        ASSERT_TRUE(cache.Store(key, *clip));
        // Proves that a refused entry does not block its key for later stores.
        EXPECT_NE(cache.LoadSound(key, "noise"), nullptr);
    }

    // A picture entry sized past the bound is refused before anything is read.
    const auto sprite = Platform::SynthesizePicture(nlohmann::json::parse(PictureRecipe), "dot");
    const auto pictureKey = SynthCache::Key(Kind::Picture, "dot", PictureRecipe);
    ASSERT_TRUE(cache.Store(pictureKey, *sprite));
    std::string picture = Read(cache.EntryPath(Kind::Picture, pictureKey));
    // The word that holds the channels in a sound entry holds a side length in a picture entry.
    // The setter is built and applied to the bytes in one statement.
    setWord(20, SynthCache::MaxPictureSide + 1)(picture);
    Write(cache.EntryPath(Kind::Picture, pictureKey), picture);
    EXPECT_EQ(cache.LoadPicture(pictureKey, "dot"), nullptr);
}

TEST_F(SynthCacheTest, WithoutAUsableFolderKeepsNothingAndDoesNotThrow) {
    const auto clip = Platform::SynthesizeSound(nlohmann::json::parse(SoundRecipe), "noise");
    const auto key = SynthCache::Key(Kind::Sound, "noise", SoundRecipe);

    const SynthCache none{std::filesystem::path()};
    // An empty path means there is no cache: storing reports false and loading finds nothing. An
    // exception from either call would fail the test.
    EXPECT_FALSE(none.Store(key, *clip));
    EXPECT_EQ(none.LoadSound(key, "noise"), nullptr);

    // A file where the folder should be: the store fails, the game goes on.
    std::filesystem::create_directories(_folder);
    Write(_folder / "blocked", "x");
    // The folder's path leads to a regular file, so no entry can be created beneath it.
    const SynthCache blocked(_folder / "blocked");
    EXPECT_FALSE(blocked.Store(key, *clip));
    EXPECT_EQ(blocked.LoadSound(key, "noise"), nullptr);
}

TEST_F(SynthCacheTest, PruneRemovesOnlyTheCachesOwnEntriesThatAreNotKept) {
    const SynthCache cache(_folder);
    const auto clip = Platform::SynthesizeSound(nlohmann::json::parse(SoundRecipe), "noise");
    const auto sprite = Platform::SynthesizePicture(nlohmann::json::parse(PictureRecipe), "dot");
    const std::uint64_t keptSound = SynthCache::Key(Kind::Sound, "noise", SoundRecipe);
    // This text is not JSON. Key only needs bytes, so any other text will do to get an entry that
    // the recipes in use no longer reach.
    const std::uint64_t oldSound = SynthCache::Key(Kind::Sound, "noise", "an older recipe");
    const std::uint64_t keptPicture = SynthCache::Key(Kind::Picture, "dot", PictureRecipe);
    const std::uint64_t oldPicture = SynthCache::Key(Kind::Picture, "dot", "an older recipe");
    ASSERT_TRUE(cache.Store(keptSound, *clip));
    ASSERT_TRUE(cache.Store(oldSound, *clip));
    ASSERT_TRUE(cache.Store(keptPicture, *sprite));
    ASSERT_TRUE(cache.Store(oldPicture, *sprite));
    // These bytes fill every stray file below. With equal contents only name, age and file type
    // tell the files apart, and the freed bytes can be checked as a multiple of one size.
    const std::string entry = Read(cache.EntryPath(Kind::Sound, oldSound));
    const std::string oldName = cache.EntryPath(Kind::Sound, oldSound).filename().string();
    const auto self = std::to_string(::getpid());
    // Taken from the file clock, because last_write_time expects a time of that clock.
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);

    // name, written long ago, removed by pruning sounds
    struct File {
        std::string name;
        bool oldTime;
        bool removed;
    };
    // Most rows miss the form of an entry's name by one detail: letter case, 15 digits in place of
    // 16, or a different ending. A full match goes even when fresh, as the first row shows. A
    // temporary goes only when its name is well formed, it is old, and the number after .tmp is
    // not this process's id.
    const File files[] = {
        {"sound-" + std::string(16, '1') + ".bin", false, true},  // not kept: any key of the kind's form
        {"SOUND-" + std::string(16, '1') + ".bin", false, false},
        {"sound-" + std::string(16, 'A') + ".bin", false, false},  // the cache writes lower-case hex
        {"sound-" + std::string(15, '1') + ".bin", false, false},
        {"sound-" + std::string(16, '1') + ".bin.bak", false, false},
        {"sound-" + std::string(16, '1') + ".png", false, false},
        {"store.db", false, false},
        {"notes.txt", true, false},
        {oldName + ".tmp1-0", true, true},              // another writer's, left long ago
        {oldName + ".tmp1-0x", true, false},            // not a name the cache writes
        {oldName + ".tmp2-0", false, false},            // another writer's, still fresh
        {oldName + ".tmp" + self + "-0", true, false},  // this process's: maybe being written
    };
    for (const File& file : files) {
        Write(_folder / file.name, entry);
        // The time is set after the write, since writing would set it back to now.
        if (file.oldTime) std::filesystem::last_write_time(_folder / file.name, longAgo);
    }
    // A folder and a link named like entries are not the cache's files; the link's target stays.
    const std::filesystem::path outside = _folder.string() + "-outside";
    Write(outside, entry);
    std::filesystem::create_directories(_folder / ("sound-" + std::string(16, '2') + ".bin"));
    std::filesystem::create_symlink(outside, _folder / ("sound-" + std::string(16, '3') + ".bin"));

    const std::uint64_t keepSounds[] = {keptSound};
    const SynthCache::PruneResult pruned = cache.Prune(Kind::Sound, keepSounds);
    EXPECT_EQ(pruned.files, 3u);  // the old entry, the stray key, the abandoned temporary
    // The total holds because the stored old entry and the two stray files that go all have the
    // same length.
    EXPECT_EQ(pruned.bytes, 3 * entry.size());
    EXPECT_FALSE(std::filesystem::exists(cache.EntryPath(Kind::Sound, oldSound)));
    ASSERT_NE(cache.LoadSound(keptSound, "noise"), nullptr);
    for (const File& file : files) EXPECT_EQ(std::filesystem::exists(_folder / file.name), !file.removed) << file.name;
    EXPECT_TRUE(std::filesystem::is_directory(_folder / ("sound-" + std::string(16, '2') + ".bin")));
    // is_symlink looks at the link itself and not at its target, so this shows the link was left
    // in place.
    EXPECT_TRUE(std::filesystem::is_symlink(_folder / ("sound-" + std::string(16, '3') + ".bin")));
    EXPECT_TRUE(std::filesystem::exists(outside));
    // Pictures are another kind: untouched until they are pruned in turn.
    EXPECT_NE(cache.LoadPicture(oldPicture, "dot"), nullptr);
    const std::uint64_t keepPictures[] = {keptPicture};
    // Only the old picture goes. The sound entries and stray files in the same folder do not count
    // towards this kind.
    EXPECT_EQ(cache.Prune(Kind::Picture, keepPictures).files, 1u);
    EXPECT_EQ(cache.LoadPicture(oldPicture, "dot"), nullptr);
    EXPECT_NE(cache.LoadPicture(keptPicture, "dot"), nullptr);
    // Nothing left to do, and no folder is no fault.
    EXPECT_EQ(cache.Prune(Kind::Sound, keepSounds).files, 0u);
    EXPECT_EQ(SynthCache(_folder / "missing").Prune(Kind::Sound, keepSounds).files, 0u);
    EXPECT_EQ(SynthCache(std::filesystem::path()).Prune(Kind::Sound, keepSounds).files, 0u);
    // This file lies beside the test's folder, not in it, so TearDown would not remove it.
    std::filesystem::remove(outside);
}

}  // namespace
