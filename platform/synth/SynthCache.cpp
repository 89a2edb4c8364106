/*
 * Stores synthesised sounds and pictures as files, one per key, with a fixed header followed by
 * the raw payload. Store fills in a header, and WriteEntry adds the payload size and checksum and
 * moves the file into place. Loading goes the other way: OpenEntry checks the header and the
 * file's length, ReadEntry then reads the payload and compares the checksum, and a mismatch counts
 * as not cached. Prune deletes entries whose keys are no longer wanted, recognising them by the
 * name that EntryPath and WriteEntry give them.
 */
#include "platform/synth/SynthCache.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/audio/AudioClip.h"
#include "platform/ui/Sprite.h"

namespace Platform {
namespace {

constexpr char Magic[8] = {'Z', 'C', 'S', 'Y', 'N', 'T', 'H', '\x01'};
constexpr std::uint32_t FormatVersion = 1;
constexpr std::size_t HeaderSize = 64;
constexpr std::uint32_t MaxSampleRate = 384000;

// The fixed header, written field by field at fixed offsets (native byte
// order: the cache never leaves the machine, and a foreign order fails the
// format check).
struct Header {
    // The defaults carry the current format and synthesiser version, so Store sets only the kind,
    // key and shape, and WriteEntry adds the payload size and checksum.
    std::uint32_t format = FormatVersion;
    std::uint32_t version = SynthVersion;
    std::uint32_t kind = 0;
    std::uint32_t a = 0;  // channels, or width
    std::uint64_t key = 0;
    std::uint32_t b = 0;      // sample rate, or height
    // Stays 0 for pictures, and PicturePayload rejects any other value.
    std::uint64_t count = 0;  // frames (sounds)
    std::uint64_t payloadBytes = 0;
    std::uint64_t checksum = 0;
};

// Copying bytes instead of casting the pointer works at any alignment and keeps clear of the
// aliasing rules.
template <class T>
void Put(unsigned char* at, T value) {
    std::memcpy(at, &value, sizeof value);
}
template <class T>
T Get(const unsigned char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void Encode(const Header& h, unsigned char* out) {
    // Clears the four bytes at offset 36 between b and count, which no field covers and which
    // Decode requires to be zero.
    std::memset(out, 0, HeaderSize);
    std::memcpy(out, Magic, sizeof Magic);
    Put(out + 8, h.format);
    Put(out + 12, h.version);
    Put(out + 16, h.kind);
    Put(out + 20, h.a);
    Put(out + 24, h.key);
    Put(out + 32, h.b);
    Put(out + 40, h.count);
    Put(out + 48, h.payloadBytes);
    Put(out + 56, h.checksum);
}

// Checks only the magic and the unused gap; judging the field values is left to OpenEntry. The
// offsets must match those in Encode, and a change to the layout needs a new FormatVersion so that
// older files are turned away.
bool Decode(const unsigned char* in, Header& h) {
    if (std::memcmp(in, Magic, sizeof Magic) != 0) return false;
    h.format = Get<std::uint32_t>(in + 8);
    h.version = Get<std::uint32_t>(in + 12);
    h.kind = Get<std::uint32_t>(in + 16);
    h.a = Get<std::uint32_t>(in + 20);
    h.key = Get<std::uint64_t>(in + 24);
    h.b = Get<std::uint32_t>(in + 32);
    h.count = Get<std::uint64_t>(in + 40);
    h.payloadBytes = Get<std::uint64_t>(in + 48);
    h.checksum = Get<std::uint64_t>(in + 56);
    return Get<std::uint32_t>(in + 36) == 0;
}

// A 64-bit hash eight bytes at a time (damage detection and keys, not security).
std::uint64_t Hash(const void* data, std::size_t size, std::uint64_t seed) {
    constexpr std::uint64_t Mul = 0x9E3779B97F4A7C15ull;
    // The size goes into the starting state because the tail is padded with zeros: without it,
    // three bytes and the same three followed by a zero byte would hash alike.
    std::uint64_t h = seed ^ (size * Mul);
    const auto* bytes = static_cast<const unsigned char*>(data);
    auto mix = [&](std::uint64_t word) {
        h ^= word * 0xBF58476D1CE4E5B9ull;
        h = (h << 27 | h >> 37) * Mul + 0x94D049BB133111EBull;
    };
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) mix(Get<std::uint64_t>(bytes + i));
    std::uint64_t tail = 0;
    // Between 0 and 7 bytes are left here. For 20 bytes the loop mixes two words and stops at i =
    // 16, and the last 4 bytes fill part of the tail.
    std::memcpy(&tail, bytes + i, size - i);
    mix(tail);
    h ^= h >> 31;
    h *= 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 32);
}

const char* KindName(SynthCache::Kind kind) { return kind == SynthCache::Kind::Sound ? "sound" : "picture"; }

// An open file, closed on every way out.
struct File {
    // A negative value means nothing was opened, and the destructor then closes nothing.
    int fd = -1;
    ~File() {
        if (fd >= 0) ::close(fd);
    }
};

// Reads exactly `bytes` at `offset`; a short file or an error is false.
bool ReadAt(int fd, void* into, std::size_t bytes, off_t offset) {
    auto* at = static_cast<unsigned char*>(into);
    while (bytes > 0) {
        // pread may return less than asked, so the loop moves on by what it got: after 40 of 64
        // bytes it asks for 24 more at an offset 40 higher. A result of 0 is the end of the file
        // and counts as failure.
        const ssize_t got = ::pread(fd, at, bytes, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        at += got;
        bytes -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
}

// Opens an entry and checks everything but its payload: a regular file whose
// header is of this format, synthesiser, kind and key, with sizes in bounds and
// a length that fits them exactly. `bytes` is then the payload's size.
bool OpenEntry(const std::filesystem::path& path, SynthCache::Kind kind, std::uint64_t key, Header& header,
               std::uint64_t (*expectedPayload)(const Header&), File& file, std::uint64_t& bytes) {
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    // The status comes from the open descriptor, so it describes the very file read below even if
    // a rename puts a new one at this path meanwhile.
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
    const auto size = static_cast<std::uint64_t>(status.st_size);
    unsigned char raw[HeaderSize];
    // The size test comes first; it also keeps size - HeaderSize below from wrapping around.
    if (size < HeaderSize || !ReadAt(file.fd, raw, HeaderSize, 0) || !Decode(raw, header)) return false;
    if (header.format != FormatVersion || header.version != SynthVersion ||
        header.kind != static_cast<std::uint32_t>(kind) || header.key != key)
        return false;
    bytes = expectedPayload(header);  // 0 when the sizes are out of bounds
    // The payload size must agree three ways: worked out from the shape, recorded in the header
    // and left over in the file. A mono sound of 100 frames needs 400 bytes, so its file must be
    // exactly 464 bytes long.
    return bytes != 0 && header.payloadBytes == bytes && size - HeaderSize == bytes;
}

// Reads a whole entry whose header passes the checks straight into `payload`
// (the header first, so nothing is allocated for a file that does not fit);
// false for anything else.
template <class Element>
bool ReadEntry(const std::filesystem::path& path, SynthCache::Kind kind, std::uint64_t key, Header& header,
               std::vector<Element>& payload, std::uint64_t (*expectedPayload)(const Header&)) {
    File file;
    std::uint64_t bytes = 0;
    if (!OpenEntry(path, kind, key, header, expectedPayload, file, bytes) || bytes % sizeof(Element) != 0) return false;
    payload.resize(static_cast<std::size_t>(bytes / sizeof(Element)));
    if (!ReadAt(file.fd, payload.data(), static_cast<std::size_t>(bytes), static_cast<off_t>(HeaderSize))) return false;
    // Seeded with the key just as in WriteEntry, where header.key is the same value; the two must
    // stay in step or no entry would load. On a mismatch payload already holds the data read, so
    // callers must not use it after false.
    return Hash(payload.data(), static_cast<std::size_t>(bytes), key) == header.checksum;
}

std::uint64_t SoundPayload(const Header& h) {
    if ((h.a != 1 && h.a != 2) || h.b == 0 || h.b > MaxSampleRate || h.count == 0 ||
        h.count > SynthCache::MaxSoundFrames)
        return 0;
    // One float per channel and frame: 1000 stereo frames give 1000 * 2 * 4 = 8000 bytes.
    return h.count * h.a * sizeof(float);
}

std::uint64_t PicturePayload(const Header& h) {
    if (h.a == 0 || h.b == 0 || h.a > SynthCache::MaxPictureSide || h.b > SynthCache::MaxPictureSide || h.count != 0)
        return 0;
    // Four bytes per pixel, so 16 by 8 gives 512. Widening the first factor makes the whole
    // product 64-bit.
    return std::uint64_t{h.a} * h.b * 4;
}

// Writes beside the entry and renames it into place, so a reader (or a start
// that dies half-way) never sees half an entry.
bool WriteEntry(const std::filesystem::path& folder, const std::filesystem::path& path, Header header,
                const void* payload, std::size_t bytes) {
    // Together with the process id this gives concurrent writers, threads or processes, temporary
    // names of their own, even for the same entry.
    static std::atomic<unsigned> counter{0};
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return false;
    header.payloadBytes = bytes;
    header.checksum = Hash(payload, bytes, header.key);
    unsigned char raw[HeaderSize];
    Encode(header, raw);
    std::filesystem::path temporary = path;
    temporary += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(raw), HeaderSize);
        out.write(static_cast<const char*>(payload), static_cast<std::streamsize>(bytes));
        // Closed before the test because buffered data may reach the disk only now, and a full
        // disk would otherwise go unnoticed.
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    // The temporary lies in the same folder, so this is a plain rename within one file system; on
    // POSIX it replaces an existing entry in one step.
    std::filesystem::rename(temporary, path, error);
    if (error) std::filesystem::remove(temporary, error);
    return !error;
}

// Reads `text` as a number of that base; false when it is empty or holds anything
// but digits (lower-case for hex, as EntryPath writes them).
bool Digits(std::string_view text, std::uint64_t& value, int base) {
    if (text.empty()) return false;
    value = 0;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (digit < 0) return false;
        // Each digit shifts the earlier ones up by one place: hex "2f" gives 2, then 2 * 16 + 15 =
        // 47. Sixteen hex digits just fill the 64 bits.
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
    return true;
}

// A file name as WriteEntry makes them: "<kind>-<16 hex>.bin", or its temporary
// "<kind>-<16 hex>.bin.tmp<pid>-<n>". Anything else is not the cache's.
struct EntryName {
    std::uint64_t key = 0;
    bool temporary = false;
    std::uint64_t writer = 0;  // the temporary's process
};

bool ParseEntryName(std::string_view file, std::string_view kind, EntryName& name) {
    // The shortest valid name is the kind, a dash, 16 digits and ".bin", so 26 characters for
    // "sound". With that length assured, the fixed-size cuts below stay inside the text.
    if (file.size() < kind.size() + 1 + 16 + 4 || file.substr(0, kind.size()) != kind || file[kind.size()] != '-')
        return false;
    file.remove_prefix(kind.size() + 1);
    if (!Digits(file.substr(0, 16), name.key, 16)) return false;
    file.remove_prefix(16);
    if (file.substr(0, 4) != ".bin") return false;
    file.remove_prefix(4);
    // A finished entry ends here, with temporary still false; "sound-00000000000000ff.bin" gives
    // key 255.
    if (file.empty()) return true;
    if (file.substr(0, 4) != ".tmp") return false;
    file.remove_prefix(4);
    // What follows ".tmp" splits at the first dash: "12-3" gives writer 12, while the 3 is only
    // checked to be a number.
    const std::size_t dash = file.find('-');
    std::uint64_t counter = 0;
    if (dash == std::string_view::npos || !Digits(file.substr(0, dash), name.writer, 10) ||
        !Digits(file.substr(dash + 1), counter, 10))
        return false;
    name.temporary = true;
    return true;
}

}  // namespace

// Walks the folder once and deletes entries of this kind whose key is not in keep, along with
// abandoned temporaries. Files of the other kind and names that do not parse are left alone, so
// sounds and pictures are pruned by separate calls. An empty keep therefore removes all finished
// entries of the kind that can be deleted.
SynthCache::PruneResult SynthCache::Prune(Kind kind, std::span<const std::uint64_t> keep) const {
    PruneResult result;
    if (!enabled()) return result;
    std::vector<std::uint64_t> kept(keep.begin(), keep.end());
    // binary_search below needs sorted keys; the caller's list may come in any order and is not
    // changed.
    std::sort(kept.begin(), kept.end());
    const auto self = static_cast<std::uint64_t>(::getpid());
    const auto now = std::filesystem::file_time_type::clock::now();
    std::error_code error;
    std::filesystem::directory_iterator it(_folder, error);
    // A folder that cannot be opened, for instance because nothing has been stored yet, sets error
    // and the result stays at zero.
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        EntryName name;
        if (!ParseEntryName(it->path().filename().native(), KindName(kind), name)) continue;
        // Regular files only, read without following a link: a link or a folder of
        // that name was not written here.
        std::error_code fileError;
        if (!std::filesystem::is_regular_file(it->symlink_status(fileError)) || fileError) continue;
        if (name.temporary) {
            // Ours may be in the writing; another's only once it is surely abandoned.
            const auto written = std::filesystem::last_write_time(it->path(), fileError);
            // A temporary is judged by its writer and age alone; a key in keep does not protect
            // it.
            if (fileError || name.writer == self || now - written < std::chrono::seconds(StaleTemporarySeconds))
                continue;
        } else if (std::binary_search(kept.begin(), kept.end(), name.key)) {
            continue;
        }
        // Asked before the removal, since afterwards there is no size to read. If this fails, the
        // file still counts as removed but adds no bytes.
        const std::uintmax_t bytes = std::filesystem::file_size(it->path(), fileError);
        if (std::filesystem::remove(it->path(), fileError) && !fileError) {
            ++result.files;
            result.bytes += bytes == static_cast<std::uintmax_t>(-1) ? 0 : bytes;
        }
    }
    return result;
}

SynthCache::SynthCache(std::filesystem::path folder) : _folder(std::move(folder)) {}

std::uint64_t SynthCache::Key(Kind kind, std::string_view name, std::string_view recipe) {
    // The hash of the name seeds that of the recipe, so the same recipe under two names gets two
    // entries. The first seed holds SynthVersion in its upper 32 bits and the kind in the lower,
    // so a new version looks for entries under new names.
    std::uint64_t h =
        Hash(name.data(), name.size(), (std::uint64_t{SynthVersion} << 32) | static_cast<std::uint32_t>(kind));
    return Hash(recipe.data(), recipe.size(), h);
}

std::filesystem::path SynthCache::EntryPath(Kind kind, std::uint64_t key) const {
    char file[48];
    // Zero-padded, lower-case hex is what ParseEntryName expects; a change here must be made there
    // too, or Prune no longer recognises the entries. The longest name, for a picture, takes 28
    // characters and the terminator.
    std::snprintf(file, sizeof file, "%s-%016llx.bin", KindName(kind), static_cast<unsigned long long>(key));
    return _folder / file;
}

bool SynthCache::Holds(Kind kind, std::uint64_t key) const {
    if (!enabled()) return false;
    File file;
    Header header;
    std::uint64_t bytes = 0;
    // Reads the header but not the payload, which makes this cheap but weaker than a load: an
    // entry with damaged samples or pixels is reported as held and still fails its checksum when
    // read.
    return OpenEntry(EntryPath(kind, key), kind, key, header, kind == Kind::Sound ? SoundPayload : PicturePayload, file,
                     bytes);
}

bool SynthCache::ReadSound(std::uint64_t key, SoundShape& shape, std::vector<float>& samples) const {
    if (!enabled()) return false;
    Header header;
    if (!ReadEntry(EntryPath(Kind::Sound, key), Kind::Sound, key, header, samples, SoundPayload)) return false;
    // Values that are not finite or lie beyond full scale are refused even when the checksum
    // matches, as it shows only that the bytes are those written. The small margin lets a peak of
    // 1 through with rounding error. On failure shape is untouched, but samples may already be
    // filled.
    for (float sample : samples)
        if (!std::isfinite(sample) || std::fabs(sample) > 1.0001f) return false;
    shape = {static_cast<int>(header.a), static_cast<int>(header.b), static_cast<std::int64_t>(header.count)};
    return true;
}

std::shared_ptr<const std::vector<std::uint8_t>> SynthCache::ReadPicture(std::uint64_t key, int& width,
                                                                         int& height) const {
    if (!enabled()) return nullptr;
    Header header;
    std::vector<std::uint8_t> pixels;
    if (!ReadEntry(EntryPath(Kind::Picture, key), Kind::Picture, key, header, pixels, PicturePayload)) return nullptr;
    // Set only on success, so the caller's width and height keep their values when null is
    // returned. The casts fit because PicturePayload has bounded both sides.
    width = static_cast<int>(header.a);
    height = static_cast<int>(header.b);
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels));
}

std::shared_ptr<const AudioClip> SynthCache::LoadSound(std::uint64_t key, const std::string& name) const {
    SoundShape shape;
    std::vector<float> samples;
    if (!ReadSound(key, shape, samples)) return nullptr;
    return AudioClip::Create(name, shape.channels, shape.sampleRate, std::move(samples));
}

std::shared_ptr<const Sprite> SynthCache::LoadPicture(std::uint64_t key, const std::string& name) const {
    auto sprite = std::make_shared<Sprite>();
    sprite->pixels = ReadPicture(key, sprite->width, sprite->height);
    // Null pixels mean a miss, and the half-filled sprite is dropped.
    if (!sprite->pixels) return nullptr;
    sprite->name = name;
    return sprite;
}

bool SynthCache::Store(std::uint64_t key, const AudioClip& clip) const {
    // Refuses clips without frames or above the limit that SoundPayload applies when reading,
    // since such an entry could never be loaded again.
    if (!enabled() || clip.frames() <= 0 || static_cast<std::uint64_t>(clip.frames()) > MaxSoundFrames) return false;
    Header header;
    header.kind = static_cast<std::uint32_t>(Kind::Sound);
    header.key = key;
    header.a = static_cast<std::uint32_t>(clip.channels());
    header.b = static_cast<std::uint32_t>(clip.sampleRate());
    header.count = static_cast<std::uint64_t>(clip.frames());
    const std::span<const float> samples = clip.samples();
    return WriteEntry(_folder, EntryPath(Kind::Sound, key), header, samples.data(), samples.size_bytes());
}

bool SynthCache::Store(std::uint64_t key, const Sprite& sprite) const {
    // Both sides are known to be positive before they are cast to unsigned for the size test. The
    // pixel data must hold exactly four bytes per pixel, the length PicturePayload works out on
    // reading: 512 bytes for 16 by 8.
    if (!enabled() || !sprite.pixels || sprite.width <= 0 || sprite.height <= 0 ||
        sprite.width > static_cast<int>(MaxPictureSide) || sprite.height > static_cast<int>(MaxPictureSide) ||
        sprite.pixels->size() != static_cast<std::size_t>(sprite.width) * static_cast<std::size_t>(sprite.height) * 4)
        return false;
    Header header;
    header.kind = static_cast<std::uint32_t>(Kind::Picture);
    header.key = key;
    header.a = static_cast<std::uint32_t>(sprite.width);
    header.b = static_cast<std::uint32_t>(sprite.height);
    return WriteEntry(_folder, EntryPath(Kind::Picture, key), header, sprite.pixels->data(), sprite.pixels->size());
}

}  // namespace Platform
