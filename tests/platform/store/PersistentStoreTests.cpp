/*
 * Drives PersistentStore against real SQLite files in a temporary folder and checks what a later
 * store reads back from them. The fixture gathers Error log messages and lists the files that were
 * moved aside, so a test can tell a quiet open from a reported one. Damaged files are made from
 * changed bytes or through a raw SQLite connection. The crash tests fork a child that opens its
 * own store and dies, after which the parent opens the same folder.
 */
#include "platform/store/PersistentStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/log/Log.h"

namespace fs = std::filesystem;
using Platform::PersistentStore;

namespace {

// A file that can't be opened reads as an empty string, so callers that compare bytes check first
// that it exists.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

// Replaces the whole file. The length comes from the string, so NUL bytes inside it are written
// too, and the data is flushed when the stream closes at the end.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs a script on a raw SQLite connection, to build files the store did not write.
void RawSql(const fs::path& path, const char* sql, bool keepWal = false) {
    // A failed ASSERT in this helper leaves only the helper; the calling test goes on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Closing the last connection normally copies the -wal into the main file and deletes it. This
    // setting leaves it in place, as after a crash.
    if (keepWal) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error != nullptr ? error : "");
    // SQLite allocated the message, so SQLite must free it; a null pointer is fine here.
    sqlite3_free(error);
    sqlite3_close(db);
}

class PersistentStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zc-store-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so each test gets a new folder of
        // its own.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
        // The callback holds a pointer to the fixture and must be removed before the fixture goes
        // away. Messages are copied, as a view is only good during the call.
        _sink = Platform::Log::AddSink([this](Platform::LogLevel level, std::string_view message) {
            if (level == Platform::LogLevel::Error) _errors.emplace_back(message);
        });
    }
    void TearDown() override {
        Platform::Log::RemoveSink(_sink);
        // The error_code form keeps a failed clean-up from throwing.
        std::error_code ec;
        fs::remove_all(_folder, ec);
    }

    fs::path StoreFile() const { return _folder / PersistentStore::FileName; }

    // Main files moved aside (not their -wal/-shm companions).
    std::vector<fs::path> BrokenFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(_folder)) {
            const std::string name = entry.path().filename().string();
            // rfind with position 0 can match only at the start, so this is a prefix test.
            if (name.rfind("store.db.broken-", 0) != 0) continue;
            if (name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal")) continue;
            found.push_back(entry.path());
        }
        return found;
    }

    fs::path _folder;
    // Error messages only, in the order they came; lower levels are not recorded.
    std::vector<std::string> _errors;
    int _sink = 0;
};

TEST_F(PersistentStoreTest, ValuesSurviveARestart) {
    {
        PersistentStore store(_folder);
        EXPECT_TRUE(store.Persistent());
        EXPECT_EQ(store.FilePath(), StoreFile());
        store.SetInt("Money", 200);
        store.SetInt("Money", 500);  // overwritten, not duplicated
        store.SetInt("StartedMoney", 1);
        store.SetInt("Zero", 0);
        // Both ends of the int range must pass through the file unchanged.
        store.SetInt("Max", std::numeric_limits<int>::max());
        store.SetInt("Min", std::numeric_limits<int>::min());
        store.SetInt("Gone", 7);
        store.DeleteKey("Gone");
    }
    PersistentStore reopened(_folder);
    EXPECT_TRUE(reopened.Persistent());
    EXPECT_EQ(reopened.GetInt("Money"), 500);
    EXPECT_EQ(reopened.GetInt("StartedMoney"), 1);
    EXPECT_EQ(reopened.GetInt("Max"), std::numeric_limits<int>::max());
    EXPECT_EQ(reopened.GetInt("Min"), std::numeric_limits<int>::min());
    EXPECT_TRUE(reopened.HasKey("Zero"));  // a written 0 is not a missing key
    EXPECT_EQ(reopened.GetInt("Zero"), 0);
    EXPECT_FALSE(reopened.HasKey("Gone"));
    EXPECT_EQ(reopened.GetInt("Gone"), 0);
    EXPECT_TRUE(_errors.empty());
    EXPECT_TRUE(BrokenFiles().empty());
}

TEST_F(PersistentStoreTest, NeverWrittenKeyReadsZero) {
    PersistentStore store(_folder);
    EXPECT_EQ(store.GetInt("Money"), 0);
    EXPECT_FALSE(store.HasKey("Money"));
    store.SetInt("money", 3);  // keys are case-sensitive
    EXPECT_EQ(store.GetInt("Money"), 0);
    EXPECT_FALSE(store.HasKey("Money"));
}

// Keys must come back byte for byte, whatever they hold: quotes, SQL text, wildcards, a parameter
// name, nothing at all or bytes that are not UTF-8.
TEST_F(PersistentStoreTest, KeysAreStoredLiterally) {
    using namespace std::string_literals;
    const std::vector<std::string> keys = {
        "it's",
        "\"Money\"",
        "Money'); DROP TABLE prefs; --",
        "' OR '1'='1",
        "%",
        "_",
        "?1",
        "Money\0hidden"s,  // an embedded NUL must not make it "Money"
        "",
        "Raum\xC3\xBC",
        "\xFF\xFE not UTF-8",
        std::string(10000, 'k'),
    };
    {
        PersistentStore store(_folder);
        // Values start at 1, because 0 is what a missing key reads and would hide a lost one.
        for (std::size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<int>(i) + 1);
    }
    PersistentStore reopened(_folder);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(reopened.GetInt(keys[i]), static_cast<int>(i) + 1) << "key #" << i;
    }
    // Holds only if the key with the NUL kept all 12 bytes and the quoted one kept its quotes. The
    // next check does the same for "it's", which must not end at its apostrophe.
    EXPECT_FALSE(reopened.HasKey("Money"));
    EXPECT_FALSE(reopened.HasKey("it"));
    EXPECT_TRUE(_errors.empty());
}

TEST_F(PersistentStoreTest, CreatesMissingDataFolders) {
    const fs::path nested = _folder / "a" / "b" / "zombie-clinic";
    {
        PersistentStore store(nested);
        EXPECT_TRUE(store.Persistent());
        store.SetInt("Money", 9);
    }
    EXPECT_TRUE(fs::is_regular_file(nested / PersistentStore::FileName));
    // Reads through a second store, so the value must come from the file.
    EXPECT_EQ(PersistentStore(nested).GetInt("Money"), 9);
}

TEST_F(PersistentStoreTest, FileUsesWriteAheadLogging) {
    { PersistentStore(_folder).SetInt("Money", 1); }
    // The store above was a temporary, closed at the end of its statement, so the file is at rest
    // here. WAL mode is recorded in the file and outlasts the connection.
    const std::string header = ReadFile(StoreFile());
    ASSERT_GE(header.size(), 100u);
    // File format read/write versions: 2 means WAL.
    EXPECT_EQ(header[18], 2);
    EXPECT_EQ(header[19], 2);
}

// SQLite takes a file of zero bytes as an empty database, so this counts as a first start and not
// as damage: no error and nothing moved aside.
TEST_F(PersistentStoreTest, EmptyFileBecomesAFreshStore) {
    WriteFile(StoreFile(), "");
    {
        PersistentStore store(_folder);
        EXPECT_TRUE(store.Persistent());
        EXPECT_EQ(store.GetInt("Money"), 0);
        store.SetInt("Money", 42);
    }
    EXPECT_EQ(PersistentStore(_folder).GetInt("Money"), 42);
    EXPECT_TRUE(_errors.empty());
    EXPECT_TRUE(BrokenFiles().empty());
}

// A store file the store wrote itself, closed and checkpointed, made next to `file`.
std::string ValidStoreBytes(const fs::path& file) {
    // A folder of its own keeps the seed from creating or touching `file`, which the caller writes
    // afterwards.
    const fs::path folder = file.parent_path() / "seed";
    {
        PersistentStore store(folder);
        store.SetInt("Money", 500);
        store.SetInt("RoomIndex", 2);
    }
    // Read only after the store has closed, when the main file alone holds the values.
    std::string bytes = ReadFile(folder / PersistentStore::FileName);
    fs::remove_all(folder);
    return bytes;
}

// Each case builds something at `file` that is not a readable store.
struct BrokenCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything.
    void (*make)(const fs::path& file);
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BrokenStoreTest : public PersistentStoreTest, public ::testing::WithParamInterface<BrokenCase> {};

// Adds whole numbered lines until the size is reached, so the result may be a little longer:
// Garbage(1000) gives 57 lines and 1016 bytes.
std::string Garbage(std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; bytes.size() < size; ++i) bytes += "not a database " + std::to_string(i) + "\n";
    return bytes;
}

// The cases run from files that are no database, through damaged stores, to sound SQLite files
// with foreign or unknown content. HeaderOnly gives its length as 16 because the magic string ends
// in a NUL that must be written too.
const BrokenCase BrokenCases[] = {
    {"Garbage", [](const fs::path& file) { WriteFile(file, Garbage(5000)); }},
    {"GarbageWithWalAndShm",
     [](const fs::path& file) {
         WriteFile(file, Garbage(3000));
         // These companions don't belong to any real database; they must still move with the main
         // file.
         WriteFile(file.string() + "-wal", "wal bytes that belong to it");
         WriteFile(file.string() + "-shm", "shm bytes");
     }},
    {"HeaderOnly", [](const fs::path& file) { WriteFile(file, std::string("SQLite format 3\0", 16)); }},
    {"MagicOverwritten",
     [](const fs::path& file) {
         std::string bytes = ValidStoreBytes(file);
         // Same length as before, so only the magic string is wrong and every page stays where it
         // was.
         bytes.replace(0, 6, "XQLite");
         WriteFile(file, bytes);
     }},
    {"InvalidPageSize",
     [](const fs::path& file) {
         std::string bytes = ValidStoreBytes(file);
         // Bytes 16 and 17 hold the page size, high byte first, so this says 3. SQLite accepts
         // only powers of two from 512 up.
         bytes[16] = 0;
         bytes[17] = 3;
         WriteFile(file, bytes);
     }},
    {"DamagedTablePage",
     [](const fs::path& file) {
         std::string bytes = ValidStoreBytes(file);
         // If this fails, only the lambda returns. No file has been written then, and the test
         // stops at its own check that the file exists.
         ASSERT_GT(bytes.size(), 4096u + 64u);
         // With pages of 4096 bytes this overwrites the start of the second page, while the header
         // on the first page stays intact.
         for (std::size_t i = 4096; i < 4096 + 64; ++i) bytes[i] = '\x5A';
         WriteFile(file, bytes);
     }},
    {"Truncated",
     [](const fs::path& file) {
         std::string bytes = ValidStoreBytes(file);
         // Cuts inside a page: 8192 bytes, for example, would become 4196, one whole page and 100
         // bytes of the next.
         bytes.resize(bytes.size() / 2 + 100);
         WriteFile(file, bytes);
     }},
    {"ForeignDatabase",
     [](const fs::path& file) {
         // A sound database, but another program's: it has no prefs table, and its data must be
         // kept.
         RawSql(file, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('ann', 3);");
     }},
    {"ForeignDatabaseInWalMode",
     [](const fs::path& file) {
         // The -wal holds the row; the store must move it along untouched.
         RawSql(file,
                "PRAGMA journal_mode=WAL; CREATE TABLE scores(name TEXT, points INTEGER);"
                "INSERT INTO scores VALUES('ann', 3);",
                true);
         // Without a -wal this case would test no more than ForeignDatabase does.
         ASSERT_TRUE(fs::exists(file.string() + "-wal"));
     }},
    {"WrongTableLayout",
     [](const fs::path& file) {
         // Unlike the foreign databases this one has a prefs table, an application id and a user
         // version, but its value column is TEXT.
         RawSql(file, "CREATE TABLE prefs(key TEXT, value TEXT); PRAGMA application_id = 1514361684;"
                      "PRAGMA user_version = 1;");
     }},
    {"UnknownVersion",
     [](const fs::path& file) {
         // The values are all readable and only the version number differs, yet the file must be
         // moved aside rather than read.
         WriteFile(file, ValidStoreBytes(file));
         RawSql(file, "PRAGMA user_version = 2;");
     }},
};

TEST_P(BrokenStoreTest, IsMovedAsideWithOneErrorAndDefaultsApply) {
    GetParam().make(StoreFile());
    ASSERT_TRUE(fs::exists(StoreFile()));
    // The file and its -wal keep their bytes. The -shm is only an index that
    // SQLite rebuilds from them, so it just has to move along.
    std::vector<std::pair<std::string, std::string>> originals;  // suffix, bytes
    // Taken before the store opens, since opening moves the files. The empty suffix stands for the
    // main file.
    for (const char* suffix : {"", "-wal"}) {
        const fs::path path = StoreFile().string() + suffix;
        if (fs::exists(path)) originals.emplace_back(suffix, ReadFile(path));
    }
    const bool hadShm = fs::exists(StoreFile().string() + "-shm");
    // Building the case may itself open a store, so the count starts afresh here.
    _errors.clear();

    {
        PersistentStore store(_folder);
        // The constructor has already done the check and the move. ASSERT, because the message is
        // indexed below.
        ASSERT_EQ(_errors.size(), 1u);
        const std::vector<fs::path> broken = BrokenFiles();
        ASSERT_EQ(broken.size(), 1u);
        // The message must name both the old path and the new one, so that a player can find the
        // copy.
        EXPECT_NE(_errors[0].find(StoreFile().string()), std::string::npos) << _errors[0];
        EXPECT_NE(_errors[0].find(broken[0].string()), std::string::npos) << _errors[0];
        for (const auto& [suffix, bytes] : originals) {
            // SQLite finds a -wal by the main file's name, so the suffix has to follow the new
            // name.
            const fs::path moved = broken[0].string() + suffix;
            ASSERT_TRUE(fs::exists(moved)) << moved;
            // Compared inside EXPECT_TRUE so that a failure doesn't print whole binary files.
            EXPECT_TRUE(ReadFile(moved) == bytes) << "moved" << suffix << " changed";
        }
        if (hadShm) {
            EXPECT_TRUE(fs::exists(broken[0].string() + "-shm"));
        }

        EXPECT_TRUE(store.Persistent());
        // Several cases start from a store with Money 500; 0 shows that nothing was taken over
        // from the damaged file.
        EXPECT_EQ(store.GetInt("Money"), 0);
        EXPECT_FALSE(store.HasKey("RoomIndex"));
        store.SetInt("Money", 200);
    }
    // The fresh store is a real one.
    PersistentStore reopened(_folder);
    EXPECT_EQ(reopened.GetInt("Money"), 200);
    // Still one error and one copy: the replacement file opens without complaint.
    EXPECT_EQ(_errors.size(), 1u);
    EXPECT_EQ(BrokenFiles().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenStoreTest, ::testing::ValuesIn(BrokenCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PersistentStoreTest, ValuesOutOfRangeAreDroppedAndEveryOtherValueKept) {
    {
        PersistentStore store(_folder);
        store.SetInt("Money", 800);
        store.SetInt("StartedMoney", 1);
        store.SetInt("RoomIndex", 2);
    }
    // SetInt takes an int, so these rows need raw SQL. 1099511627776 is far above the int maximum
    // of 2147483647, and -2147483649 is one below the minimum. The casts match the store's keys,
    // which are blobs.
    RawSql(StoreFile(), "INSERT INTO prefs VALUES(CAST('Weird' AS BLOB), 1099511627776);"
                        "INSERT INTO prefs VALUES(CAST('Low' AS BLOB), -2147483649);");
    // Taken after the bad rows went in, so the copy moved aside must still contain them.
    const std::string original = ReadFile(StoreFile());
    {
        PersistentStore store(_folder);
        ASSERT_EQ(_errors.size(), 1u);
        const std::vector<fs::path> broken = BrokenFiles();
        ASSERT_EQ(broken.size(), 1u);
        EXPECT_TRUE(ReadFile(broken[0]) == original);
        // The message lists each dropped key with its value, the path of the copy and the number
        // kept: Money, StartedMoney and RoomIndex make 3.
        for (const std::string& part : {std::string("\"Weird\" = 1099511627776"), std::string("\"Low\" = -2147483649"),
                                        broken[0].string(), std::string("kept its 3 other values")}) {
            EXPECT_NE(_errors[0].find(part), std::string::npos) << _errors[0];
        }
        EXPECT_TRUE(store.Persistent());
        EXPECT_EQ(store.GetInt("Money"), 800);
        EXPECT_FALSE(store.HasKey("Weird"));
    }
    PersistentStore reopened(_folder);  // the good values are in the new file, not only in memory
    EXPECT_EQ(reopened.GetInt("Money"), 800);
    EXPECT_EQ(reopened.GetInt("StartedMoney"), 1);
    EXPECT_EQ(reopened.GetInt("RoomIndex"), 2);
    EXPECT_FALSE(reopened.HasKey("Low"));
    // The bad rows are not in the new file, so opening it again reports nothing.
    EXPECT_EQ(_errors.size(), 1u);
}

TEST_F(PersistentStoreTest, AnIntegrityFailureIsReportedOnOneLine) {
    // A truncated store passes the header checks; the integrity check then
    // reports several problems, each on lines of its own.
    std::string bytes = ValidStoreBytes(StoreFile());
    // The same cut as in the Truncated case.
    bytes.resize(bytes.size() / 2 + 100);
    WriteFile(StoreFile(), bytes);
    PersistentStore store(_folder);
    ASSERT_EQ(_errors.size(), 1u);
    EXPECT_NE(_errors[0].find("integrity check: "), std::string::npos) << _errors[0];
    // Neither kind of line break may be left in the message, so one error stays one log entry.
    EXPECT_EQ(_errors[0].find_first_of("\r\n"), std::string::npos) << _errors[0];
}

TEST_F(PersistentStoreTest, MovedWalDatabaseStaysReadable) {
    // Leaves the row in the -wal, so the main file alone would not be enough to read it back.
    RawSql(StoreFile(),
           "PRAGMA journal_mode=WAL; CREATE TABLE scores(name TEXT, points INTEGER);"
           "INSERT INTO scores VALUES('ann', 3);",
           true);
    { PersistentStore store(_folder); }
    const std::vector<fs::path> broken = BrokenFiles();
    ASSERT_EQ(broken.size(), 1u);
    sqlite3* db = nullptr;
    // Opened under its new name. Finding the 3 below shows that the -wal came along under the
    // matching name.
    ASSERT_EQ(sqlite3_open_v2(broken[0].c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT points FROM scores WHERE name = 'ann'", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 3);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(PersistentStoreTest, RepeatedBreakageNeverOverwritesAnEarlierCopy) {
    // Three different lengths, so each copy can be told from the others by its content.
    const std::vector<std::string> contents = {Garbage(1000), Garbage(2000), Garbage(3000)};
    // Each store is closed at the end of its round, and the next round writes garbage over the
    // fresh file it left behind.
    for (const std::string& bytes : contents) {
        WriteFile(StoreFile(), bytes);
        PersistentStore store(_folder);
        EXPECT_TRUE(store.Persistent());
    }
    const std::vector<fs::path> broken = BrokenFiles();
    ASSERT_EQ(broken.size(), contents.size());
    std::vector<std::string> kept;
    for (const fs::path& path : broken) kept.push_back(ReadFile(path));
    // Looked up by content, because a directory listing has no fixed order.
    for (const std::string& bytes : contents) {
        EXPECT_NE(std::find(kept.begin(), kept.end(), bytes), kept.end());
    }
    EXPECT_EQ(_errors.size(), contents.size());
}

TEST_F(PersistentStoreTest, FolderThatCannotBeCreatedFallsBackToMemory) {
    WriteFile(_folder / "plain-file", "x");
    // The parent is a plain file, so the folder can't be made whatever the permissions are, even
    // for root.
    const fs::path impossible = _folder / "plain-file" / "zombie-clinic";
    PersistentStore store(impossible);
    ASSERT_EQ(_errors.size(), 1u);
    EXPECT_NE(_errors[0].find(impossible.string()), std::string::npos) << _errors[0];
    EXPECT_FALSE(store.Persistent());
    EXPECT_EQ(store.GetInt("Money"), 0);
    store.SetInt("Money", 300);  // the run goes on with the value
    EXPECT_EQ(store.GetInt("Money"), 300);
    EXPECT_TRUE(store.HasKey("Money"));
    // Writing to memory adds no further error; the one from opening is enough.
    EXPECT_EQ(_errors.size(), 1u);
}

TEST_F(PersistentStoreTest, NoFolderFallsBackToMemory) {
    // An empty path is also what ResolveDataFolder returns when neither an override nor XDG nor a
    // home folder is known.
    PersistentStore store{fs::path{}};
    EXPECT_EQ(_errors.size(), 1u);
    EXPECT_FALSE(store.Persistent());
    store.SetInt("Money", 5);
    EXPECT_EQ(store.GetInt("Money"), 5);
}

TEST_F(PersistentStoreTest, StoreHeldByAnotherConnectionIsLeftAlone) {
    { PersistentStore(_folder).SetInt("Money", 700); }
    // Another instance of the game holding the file locked: the file is fine,
    // so it must not be moved aside; this run keeps its values in memory.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &other), SQLITE_OK);
    // The open transaction holds the exclusive lock and a change that is not yet committed, so the
    // store can neither read nor write the file.
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                           "UPDATE prefs SET value = 701 WHERE key = CAST('Money' AS BLOB);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        PersistentStore store(_folder);
        EXPECT_EQ(_errors.size(), 1u);
        EXPECT_FALSE(store.Persistent());
        EXPECT_TRUE(BrokenFiles().empty());
        // Goes to memory only. The final read must give 701 from the other connection, neither the
        // old 700 nor this 1.
        store.SetInt("Money", 1);
    }
    // Committed only after the store is gone, so the lock lasted for the store's whole life.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(PersistentStore(_folder).GetInt("Money"), 701);
}

// Something other than a file has the store's name. It is neither moved nor replaced, and the run
// falls back to memory.
TEST_F(PersistentStoreTest, StoreFileThatIsADirectoryIsLeftAlone) {
    fs::create_directory(StoreFile());
    PersistentStore store(_folder);
    EXPECT_EQ(_errors.size(), 1u);
    EXPECT_FALSE(store.Persistent());
    EXPECT_TRUE(fs::is_directory(StoreFile()));
    EXPECT_TRUE(BrokenFiles().empty());
}

// The child sets values and dies at once, without closing anything.
enum class Death { Kill, Exit };

void PrintTo(Death death, std::ostream* out) { *out << (death == Death::Kill ? "SIGKILL" : "_exit"); }

class KilledProcessTest : public PersistentStoreTest, public ::testing::WithParamInterface<Death> {};

TEST_P(KilledProcessTest, LosesNothingWrittenBeforeTheKill) {
    { PersistentStore(_folder).SetInt("Money", 100); }  // an existing save, as after earlier days
    // The store above is closed by now, which matters because an SQLite connection must not be
    // carried across a fork.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        PersistentStore store(_folder);
        // A code of its own: without a file the test would prove nothing, and the parent rejects
        // any ending but the expected one.
        if (!store.Persistent()) _exit(3);
        // Twenty writes to one key, of which the last must be the one that survives.
        for (int day = 1; day <= 20; ++day) store.SetInt("Day", day);
        store.SetInt("Money", 400);
        store.SetInt("FurnitureIndex", 2);
        // Dies while the store is still open. _exit below skips destructors too, so in both cases
        // no closing code can save the values.
        if (GetParam() == Death::Kill) raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Makes sure the child ended the way the case asks for, and not through an earlier failure.
    if (GetParam() == Death::Kill) {
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    } else {
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    PersistentStore store(_folder);
    EXPECT_EQ(store.GetInt("Money"), 400);
    EXPECT_EQ(store.GetInt("FurnitureIndex"), 2);
    EXPECT_EQ(store.GetInt("Day"), 20);
    EXPECT_TRUE(_errors.empty());
    EXPECT_TRUE(BrokenFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Deaths, KilledProcessTest, ::testing::Values(Death::Kill, Death::Exit),
                         [](const auto& test) { return test.param == Death::Kill ? "Sigkill" : "Exit"; });

// Writes of one batch commit together: a kill inside the batch loses all of
// them, a kill right after it none.
struct BatchKill {
    const char* name;
    // Compared with the key passed to the SetAfterWrite callback, so the kill comes after that
    // write has been made.
    const char* killAfter;  // the key whose write ends the child
    int started;            // what a restart reads
    int money;
};

void PrintTo(const BatchKill& c, std::ostream* out) { *out << c.name; }

class BatchKillTest : public PersistentStoreTest, public ::testing::WithParamInterface<BatchKill> {};

TEST_P(BatchKillTest, KeepsAllOrNone) {
    { PersistentStore(_folder).SetInt("Day", 4); }
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        PersistentStore store(_folder);
        if (!store.Persistent()) _exit(3);
        // The hook is set before the batch starts and sees each key as it is written.
        store.SetAfterWrite([](std::string_view key) {
            if (key == GetParam().killAfter) raise(SIGKILL);
        });
        {
            // The outer batch owns the transaction, and its end is what commits. Dying before that
            // leaves neither key in the file.
            PersistentStore::Batch together(store);
            store.SetInt("StartedMoney", 1);
            {
                PersistentStore::Batch inner(store);  // nested: still the outer transaction
                store.SetInt("Money", 200);
            }
        }
        // Written after both batches have ended, so a kill here finds them already committed.
        store.SetInt("After", 1);
        // Reached only if the kill never came; the parent then fails at its signal check.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    PersistentStore store(_folder);
    EXPECT_EQ(store.GetInt("StartedMoney"), GetParam().started);
    EXPECT_EQ(store.GetInt("Money"), GetParam().money);
    // Written before the fork and outside the batch, so rolling the batch back must not touch it.
    EXPECT_EQ(store.GetInt("Day"), 4);
    EXPECT_TRUE(_errors.empty());
    EXPECT_TRUE(BrokenFiles().empty());
}

// A lost key reads 0, so the first two cases expect 0 and 0. The last one dies after the commit
// and expects 1 and 200.
const BatchKill BatchKills[] = {
    {"InsideTheBatch", "StartedMoney", 0, 0},
    {"InsideTheInnerBatch", "Money", 0, 0},
    {"AfterTheBatch", "After", 1, 200},
};

INSTANTIATE_TEST_SUITE_P(Points, BatchKillTest, ::testing::ValuesIn(BatchKills),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PersistentStoreTest, BatchWritesAreReadAtOnceAndReachTheFile) {
    {
        PersistentStore store(_folder);
        // Declared after the store and so destroyed before it: the commit happens while the store
        // is still open.
        PersistentStore::Batch together(store);
        store.SetInt("StartedMoney", 1);
        store.SetInt("Money", 200);
        // Setting, deleting and setting again within one batch must keep that order, which leaves
        // 250 and not 200 or nothing.
        store.DeleteKey("Money");
        store.SetInt("Money", 250);
        EXPECT_EQ(store.GetInt("Money"), 250);
    }
    PersistentStore reopened(_folder);
    EXPECT_EQ(reopened.GetInt("StartedMoney"), 1);
    EXPECT_EQ(reopened.GetInt("Money"), 250);
    EXPECT_TRUE(_errors.empty());
}

// What a store that cannot be written looks like to the game. Root writes
// anywhere, so then the child process drops to another user (the files stay
// root's); otherwise the permissions are taken away.
struct Unwritable {
    const char* name;
    bool folderReadOnly;  // else only the file is read-only
    bool walLeftBehind;   // the last run was killed: its values are still in the -wal
};

void PrintTo(const Unwritable& c, std::ostream* out) { *out << c.name; }

class UnwritableStoreTest : public PersistentStoreTest, public ::testing::WithParamInterface<Unwritable> {};

TEST_P(UnwritableStoreTest, IsReadAndSaysOnceThatChangesAreNotSaved) {
    const Unwritable& c = GetParam();
    if (c.walLeftBehind) {
        const pid_t writer = fork();
        ASSERT_NE(writer, -1);
        if (writer == 0) {
            PersistentStore store(_folder);
            store.SetInt("Money", 800);
            store.SetInt("StartedMoney", 1);
            // Skips the store's closing, so the values stay in the -wal; the parent checks below
            // that the file is there.
            raise(SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(fs::exists(StoreFile().string() + "-wal"));
    } else {
        PersistentStore store(_folder);
        store.SetInt("Money", 800);
        store.SetInt("StartedMoney", 1);
    }
    // Root passes permission checks, so the mode bits alone would not stop the writes.
    const bool root = geteuid() == 0;
    const fs::perms readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const fs::perms traversable = readable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    // Companion files lose their write permission too, not only the main file.
    for (const auto& entry : fs::directory_iterator(_folder)) fs::permissions(entry.path(), readable);
    // Without write permission on the folder no new file can be made in it, so SQLite can't add a
    // -wal or -shm. In the other case the folder must stay writable for whoever the child runs as:
    // for everyone when it drops from root, else for the owner.
    if (c.folderReadOnly) fs::permissions(_folder, traversable);
    else fs::permissions(_folder, root ? fs::perms::all : traversable | fs::perms::owner_write);
    const std::string before = ReadFile(StoreFile());

    // The child's memory is its own, so its findings come back as text through this pipe.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        close(pipeFds[0]);
        // The group goes first: once the user id is dropped, the process may no longer change its
        // group.
        if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(4);
        std::vector<std::string> errors;
        // The child collects into its own list; entries added to its copy of the fixture would not
        // reach the parent.
        const int sink = Platform::Log::AddSink([&errors](Platform::LogLevel level, std::string_view message) {
            if (level == Platform::LogLevel::Error) errors.emplace_back(message);
        });
        std::ostringstream report;
        {
            PersistentStore store(_folder);
            report << "money " << store.GetInt("Money") << " started " << store.GetInt("StartedMoney") << " persistent "
                   << store.Persistent();
            store.SetInt("Money", 900);  // the run plays on with it
            store.SetInt("FurnitureIndex", 1);
            // Counted after two writes, so a store that complained on each of them would show more
            // than 1.
            report << " after " << store.GetInt("Money") << " errors " << errors.size();
        }
        Platform::Log::RemoveSink(sink);
        for (const std::string& e : errors) report << "\n" << e;
        const std::string text = report.str();
        if (write(pipeFds[1], text.data(), text.size()) < 0) _exit(5);
        _exit(0);
    }
    // The parent must close its own write end, or the loop below would never see the end of the
    // data.
    close(pipeFds[1]);
    std::string text;
    char buffer[512];
    // Reads until the child closes its end, and before waiting for it, so a long report can't fill
    // the pipe and block both sides.
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Restored before the next ASSERT can leave the test, so that TearDown can still delete the
    // folder.
    fs::permissions(_folder, fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    const std::string summary = text.substr(0, text.find('\n'));
    // 800 and 1 come from the file or its -wal, 900 from memory after the write that wasn't saved.
    EXPECT_EQ(summary, "money 800 started 1 persistent 0 after 900 errors 1") << text;
    EXPECT_NE(text.find("changes will not be saved"), std::string::npos) << text;
    EXPECT_NE(text.find(StoreFile().string()), std::string::npos) << text;
    // The main file must be the same byte for byte; reading it may not change it either.
    EXPECT_TRUE(ReadFile(StoreFile()) == before);
    EXPECT_TRUE(BrokenFiles().empty());
}

// The last case is the hardest: the values lie in a -wal that must be read without write access to
// any file or to the folder.
const Unwritable UnwritableCases[] = {
    {"ReadOnlyFolder", true, false},
    {"ReadOnlyFile", false, false},
    {"ReadOnlyFolderWithTheWalOfAKilledRun", true, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnwritableStoreTest, ::testing::ValuesIn(UnwritableCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
