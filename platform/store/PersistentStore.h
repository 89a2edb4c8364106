#pragma once
// The persistent integer store: money and the office upgrade levels.
//
// One SQLite file, `store.db` in the data folder. Every SetInt is its own
// transaction, committed (WAL, synchronous=FULL) before the call returns, so a
// killed process or a power cut never loses a value the game has written.
// Writes that belong together go into one Batch and commit as one.
// Reads come from an in-memory copy filled at open, so a read costs no I/O and
// no allocation and can run every frame.
//
// Opening never throws and never fails:
// - a file that is not a readable store (garbage, damaged header, corrupt
//   pages, another program's database) is moved aside with its -wal and -shm
//   as `store.db.broken-YYYYMMDD-HHMMSS[-N]`, one error names both paths, and
//   the game starts from a fresh store;
// - a store whose only fault is values outside the integer range is moved
//   aside the same way, and every other value is copied into the fresh store;
//   the error names the bad keys;
// - a 0-byte file holds nothing to lose and becomes the fresh store in place;
// - a store that can be read but not written (a read-only folder or file, a
//   file of another user) is read, and one error says that changes will not be
//   saved; the run plays on with the saved values;
// - when the folder cannot be created or the file cannot be opened at all
//   (locked by another instance, I/O error) one error says so, the file is
//   left untouched, and the store runs in memory only for this run.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Platform {

class PersistentStore {
public:
    static constexpr std::string_view FileName = "store.db";

    // A store kept in memory only: nothing outlives the process.
    PersistentStore();
    // The store file in `folder`, which is created (with its parents) when missing.
    explicit PersistentStore(const std::filesystem::path& folder);
    ~PersistentStore();

    PersistentStore(const PersistentStore&) = delete;
    PersistentStore& operator=(const PersistentStore&) = delete;

    // 0 for a key that was never written.
    int GetInt(std::string_view key) const;
    bool HasKey(std::string_view key) const;
    // Keys are stored byte for byte; any text is fine.
    void SetInt(std::string_view key, int value);
    void DeleteKey(std::string_view key);

    // Writes that belong together (the starting grant's mark and its money).
    // While a Batch lives, SetInt and DeleteKey go into one transaction that
    // commits when the outermost Batch ends, so a kill in between keeps all of
    // them or none. Reads see each value at once. Batches nest.
    class Batch {
    public:
        explicit Batch(PersistentStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PersistentStore* _store;
    };

    // Runs after every SetInt with its key, once the value went where it goes (the
    // file, the open batch or memory): lets a test stop the process at a chosen write.
    void SetAfterWrite(std::function<void(std::string_view key)> hook) { _afterWrite = std::move(hook); }

    // False when writes stay in memory (see above).
    bool Persistent() const;
    // The store file it was opened on (also when it fell back to memory);
    // empty for PersistentStore().
    const std::filesystem::path& FilePath() const { return _path; }

private:
    struct Database;

    void Open();
    // Reads a store that cannot be written; false when it cannot be read either.
    bool OpenReadOnly(std::string& error);
    void BeginBatch();
    void EndBatch();
    // Puts salvaged values into the fresh store, in one transaction.
    void WriteAll(const std::map<std::string, int, std::less<>>& values);

    std::filesystem::path _path;
    std::unique_ptr<Database> _db;  // null when in memory only
    std::map<std::string, int, std::less<>> _values;
    int _batchDepth = 0;
    bool _inTransaction = false;  // a batch's transaction is open on the file
    std::function<void(std::string_view)> _afterWrite;
};

}  // namespace Platform
