// Sounds and pictures made after the load: late resources from the providers,
// and the queue that makes them.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/content/ContentFiles.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/EngineTypes.h"
#include "platform/content/TypeRegistry.h"
#include "platform/scene/Runtime.h"
#include "platform/synth/Synth.h"
#include "platform/synth/SynthBackground.h"
#include "platform/synth/SynthCache.h"
#include "platform/synth/SynthProviders.h"
#include "platform/ui/Sprite.h"

namespace {

using Platform::SynthTiming;

// Follows one sound and one picture from content load to finished data when they are made in the
// background, and compares them with the same recipes synthesised directly. A small folder held in
// memory is loaded through the content library with the synth providers installed, and a disk
// cache in a temporary folder links one load to the next. Finished data is asserted after
// WaitForBackground, because until then a worker may still be busy. The last tests drive the job
// queue itself, counting in atomics because jobs run on other threads.
constexpr const char* Knock = R"({"length": 0.25, "layers": [{"source": "sine", "pitch": 200}]})";
constexpr const char* Dot =
    R"({"size": [12, 10], "shapes": [{"type": "circle", "center": [6, 5], "radius": 4, "fill": "#fff"}]})";

Platform::Content::ContentFiles Folder() {
    Platform::Content::ContentFiles files;
    files.Set("build.json", R"({"scenes": [{"index": 0, "scene": "empty"}]})");
    files.Set("scenes/empty.json", R"({"objects": []})");
    // The resource is later looked up as "teeth/knock": the subfolder stays in the name, while
    // "sounds/" and the extension are dropped.
    files.Set("sounds/teeth/knock.json", Knock);
    files.Set("pictures/dot.json", Dot);
    return files;
}

struct Loaded {
    std::shared_ptr<const Platform::AudioClip> knock;
    std::shared_ptr<const Platform::Sprite> dot;
    std::vector<std::string> faults;
};

// The runtime, registry and library are local and gone when this returns, so the shared pointers
// keep the resources alive while background jobs may still be filling them. When the load fails,
// both pointers stay null and only the faults are filled.
Loaded Load(const Platform::Content::ContentFiles& files, const std::filesystem::path& cache, SynthTiming timing) {
    Platform::Runtime runtime;
    Platform::Content::TypeRegistry registry;
    Platform::Content::RegisterEngineTypes(registry);
    Platform::SynthProviders::Install(
        registry, [cache] { return cache; }, timing);
    Platform::Content::ContentLibrary content(registry);
    Loaded loaded;
    if (!content.Load(files)) {
        loaded.faults = content.Faults();
        return loaded;
    }
    loaded.knock = content.FindShared<Platform::AudioClip>("teeth/knock");
    loaded.dot = content.FindShared<Platform::Sprite>("dot");
    return loaded;
}

bool SameSamples(const Platform::AudioClip& a, const Platform::AudioClip& b) {
    // The form with four iterators compares the lengths as well, so a clip that is merely a prefix
    // of the other is not equal.
    return std::equal(a.samples().begin(), a.samples().end(), b.samples().begin(), b.samples().end());
}

TEST(SynthBackground, LateResourcesHaveTheirSizeAtOnceAndTheirDataOnceMade) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "synth-background-late";
    // Clears what an earlier run may have left, so that the first pass really has to make its
    // data.
    std::filesystem::remove_all(folder);
    const auto expectedSound = Platform::SynthesizeSound(nlohmann::json::parse(Knock), "teeth/knock");
    const auto expectedPicture = Platform::SynthesizePicture(nlohmann::json::parse(Dot), "dot");
    const Platform::SynthCache cache(folder);
    // The key is made from the kind, the name and the recipe text, so this must be the same text
    // that Folder() supplies or the lookup below would miss.
    const auto soundKey = Platform::SynthCache::Key(Platform::SynthCache::Kind::Sound, "teeth/knock", Knock);

    // Both passes use the same folder: the first fills the cache, and the second must give
    // identical results from what was kept.
    for (const char* pass : {"made", "from the cache"}) {
        SCOPED_TRACE(pass);
        const Loaded loaded = Load(Folder(), folder, SynthTiming::Background);
        ASSERT_NE(loaded.knock, nullptr);
        ASSERT_NE(loaded.dot, nullptr);
        // What the rules and the layout read is there before the data is.
        EXPECT_EQ(loaded.knock->frames(), expectedSound->frames());
        EXPECT_FLOAT_EQ(loaded.knock->length(), expectedSound->length());
        EXPECT_EQ(loaded.dot->width, 12);
        EXPECT_EQ(loaded.dot->height, 10);
        // The job may or may not have finished by now, so either state passes. What must not
        // appear is a sound that has samples before it says it is ready.
        EXPECT_TRUE(loaded.knock->ready() || loaded.knock->samples().empty());
        EXPECT_TRUE(loaded.dot->Ready() || !loaded.dot->HasPixels());

        Platform::SynthProviders::WaitForBackground();
        ASSERT_TRUE(loaded.knock->ready());
        EXPECT_TRUE(SameSamples(*loaded.knock, *expectedSound));
        ASSERT_TRUE(loaded.dot->Ready());
        ASSERT_TRUE(loaded.dot->HasPixels());
        EXPECT_EQ(*loaded.dot->pixels, *expectedPicture->pixels);
        // Asks a separate cache object on the same folder, so the entry must have reached the
        // disk.
        ASSERT_NE(cache.LoadSound(soundKey, "teeth/knock"), nullptr) << "kept for the next start";
    }
    // Catches entries written under another name and never moved to their final one.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().extension(), ".bin") << "a temporary file left: " << entry.path();
    std::filesystem::remove_all(folder);
}

// A run that plays and draws nothing (headless) only fills the cache: what it
// holds is left unread, what it lacks or holds damaged is made and kept;
// switched off, both arrive.
TEST(SynthBackground, FillingTheCacheOnlyReadsNothingItHoldsAndMakesWhatItLacks) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "synth-background-fill";
    std::filesystem::remove_all(folder);
    const Platform::SynthCache cache(folder);
    const auto soundKey = Platform::SynthCache::Key(Platform::SynthCache::Kind::Sound, "teeth/knock", Knock);
    const auto pictureKey = Platform::SynthCache::Key(Platform::SynthCache::Kind::Picture, "dot", Dot);
    const auto expectedSound = Platform::SynthesizeSound(nlohmann::json::parse(Knock), "teeth/knock");

    // The switch is static and outlives this test, so it has to be turned off again below. Until
    // then a failed check must not return early, which is why EXPECT and not ASSERT belongs in
    // this stretch.
    Platform::SynthProviders::SetFillCacheOnly(true);
    {
        const Loaded first = Load(Folder(), folder, SynthTiming::Background);  // an empty cache: all is made
        Platform::SynthProviders::WaitForBackground();
        EXPECT_TRUE(first.knock->ready());
        EXPECT_TRUE(first.dot->Ready());
        EXPECT_TRUE(cache.Holds(Platform::SynthCache::Kind::Sound, soundKey));
        EXPECT_TRUE(cache.Holds(Platform::SynthCache::Kind::Picture, pictureKey));
    }
    // A damaged entry (here cut short) counts as missing.
    const std::filesystem::path picture = cache.EntryPath(Platform::SynthCache::Kind::Picture, pictureKey);
    // Three bytes fewer leave the file in place but incomplete, so Holds has to look further than
    // whether the file exists.
    std::filesystem::resize_file(picture, std::filesystem::file_size(picture) - 3);
    EXPECT_FALSE(cache.Holds(Platform::SynthCache::Kind::Picture, pictureKey));
    {
        const Loaded later = Load(Folder(), folder, SynthTiming::Background);
        Platform::SynthProviders::WaitForBackground();
        // The wait is over and the sound is still not ready: its entry was intact, so no job
        // filled it. The picture, whose entry was cut, takes the other path in the same load.
        EXPECT_FALSE(later.knock->ready()) << "read from the cache though nothing plays it";
        EXPECT_EQ(later.knock->frames(), expectedSound->frames());  // its length is known all the same
        EXPECT_TRUE(later.dot->Ready()) << "the damaged picture is made again";
        EXPECT_TRUE(cache.Holds(Platform::SynthCache::Kind::Picture, pictureKey)) << "and kept";
    }
    Platform::SynthProviders::SetFillCacheOnly(false);
    // The same folder with the switch off: the sound that was left unread before now has to arrive
    // in full.
    const Loaded windowed = Load(Folder(), folder, SynthTiming::Background);
    Platform::SynthProviders::WaitForBackground();
    ASSERT_TRUE(windowed.knock->ready());
    EXPECT_TRUE(SameSamples(*windowed.knock, *expectedSound));
    EXPECT_TRUE(windowed.dot->Ready());
    std::filesystem::remove_all(folder);
}

// Whether made at load or after it, a broken recipe fails the load with the
// same faults at the same places.
TEST(SynthBackground, BrokenRecipesFailTheLoadAsWhenMadeAtOnce) {
    // `where` is the start of the expected fault: the file, followed by a JSON pointer when the
    // fault lies at a particular value.
    struct Case {
        const char* file;
        const char* recipe;
        const char* where;
    };
    const Case cases[] = {
        {"sounds/teeth/knock.json", R"({"length": 0.25, "layers": [{"source": "sine", "pitch": "loud"}]})",
         "sounds/teeth/knock.json:/layers/0/pitch"},
        {"pictures/dot.json", R"({"size": [12, "wide"], "shapes": []})", "pictures/dot.json:/size"},
        {"sounds/teeth/knock.json", "", "sounds/teeth/knock.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        auto files = Folder();
        // Replaces one good file under its own path and leaves the rest of the folder valid, so
        // the fault has a single source.
        files.Set(c.file, c.recipe);
        const Loaded atOnce = Load(files, {}, SynthTiming::AtLoad);
        const Loaded late = Load(files, {}, SynthTiming::Background);
        // Stops here when there are no faults, since front() below needs one. The lists are then
        // compared whole, so order and wording must agree too.
        ASSERT_FALSE(atOnce.faults.empty());
        EXPECT_EQ(late.faults, atOnce.faults);
        EXPECT_NE(atOnce.faults.front().find(c.where), std::string::npos) << atOnce.faults.front();
    }
    // Jobs that the late loads may have queued finish here instead of running on into a later
    // test.
    Platform::SynthProviders::WaitForBackground();
}

// The end of a run: jobs not started are dropped, the running ones finish.
TEST(SynthBackground, StopDropsWhatHasNotStartedAndFinishesWhatHas) {
    Platform::SynthBackground work;
    std::atomic<bool> open{false};
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    // Six more jobs than usable cores: with at most one running per core, at least six are still
    // queued when Stop is called.
    const int jobs = static_cast<int>(Platform::SynthBackground::UsableCores()) + 6;
    for (int i = 0; i < jobs; ++i)
        work.Add(0, i, [&]() -> std::string {
            // Counted before the job starts to wait, so `started` includes jobs that are held up.
            // Each of them occupies its worker until `open` is set.
            ++started;
            while (!open) std::this_thread::yield();
            ++finished;
            return {};
        });
    // Stop waits for the running jobs, and those wait for `open`. Called on this thread it would
    // never return, so it gets a thread of its own.
    std::thread stopper([&] { work.Stop(); });
    while (work.Queued() != 0) std::this_thread::yield();  // Stop has dropped the rest
    // Opened only once the queue is empty. Any earlier, and freed workers could take jobs that
    // were meant to be dropped.
    open = true;
    stopper.join();
    EXPECT_EQ(finished.load(), started.load());
    EXPECT_LT(started.load(), jobs);
    EXPECT_EQ(work.Queued(), 0u);

    // After a stop the queue works as before, and failures are kept to be told.
    work.Add(0, 0, [] { return std::string("sounds/x.json: broke"); });
    work.Add(1, 0, [&]() -> std::string {
        ++finished;
        return {};
    });
    // The jobs refer to locals of this test, and `work`, declared first, is destroyed last. They
    // must therefore be finished before the test ends.
    work.Wait();
    // A job reports failure by returning text, and an empty string means success, so the second
    // job adds nothing. Taking the failures also clears them, as the next line checks.
    EXPECT_EQ(work.TakeFailures(), std::vector<std::string>{"sounds/x.json: broke"});
    EXPECT_TRUE(work.TakeFailures().empty());
}

// A start holds the work while it loads; nothing runs until released, and a
// wait releases it rather than waiting forever.
TEST(SynthBackground, HeldJobsWaitForTheRelease) {
    Platform::SynthBackground work;
    std::atomic<int> ran{0};
    work.Hold();
    for (int i = 0; i < 3; ++i)
        work.Add(0, 0, [&] {
            ++ran;
            return std::string();
        });
    // Gives a job that wrongly ignores the hold time to run and be counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ran.load(), 0);
    // Held jobs still count as queued.
    EXPECT_EQ(work.Queued(), 3u);
    work.Release();
    work.Wait();
    EXPECT_EQ(ran.load(), 3);

    work.Hold();
    work.Add(0, 0, [&] {
        ++ran;
        return std::string();
    });
    // There is no Release this time. If Wait did not lift the hold itself, the test would hang
    // here.
    work.Wait();
    EXPECT_EQ(ran.load(), 4);
}

}  // namespace
