#pragma once
// The persistent integer store: money and the office upgrade levels.
//
// One SQLite file, `store.db` in the data folder. Every SetInt is its own
// transaction, committed (WAL, synchronous=FULL) before the call returns, so a
// killed process or a power cut never loses a value the game has written.
// Reads come from an in-memory copy filled at open, so a read costs no I/O and
// no allocation and can run every frame.
//
// Opening never throws and never fails:
// - a file that is not a readable store (garbage, damaged header, corrupt
//   pages, another program's database) is moved aside with its -wal and -shm
//   as `store.db.broken-YYYYMMDD-HHMMSS[-N]`, one error names both paths, and
//   the game starts from a fresh store;
// - a 0-byte file holds nothing to lose and becomes the fresh store in place;
// - when the folder cannot be created or the file cannot be opened or written
//   (read-only, locked by another instance, I/O error) one error says so, the
//   file is left untouched, and the store runs in memory only for this run
//   (starting from whatever could still be read).

#include <filesystem>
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

    // False when writes stay in memory (see above).
    bool Persistent() const;
    // The store file it was opened on (also when it fell back to memory);
    // empty for PersistentStore().
    const std::filesystem::path& FilePath() const { return _path; }

private:
    struct Database;

    void Open();

    std::filesystem::path _path;
    std::unique_ptr<Database> _db;  // null when in memory only
    std::map<std::string, int, std::less<>> _values;
};

}  // namespace Platform
