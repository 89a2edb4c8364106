#include "platform/routines/RoutineFramePool.h"

#include <array>
#include <mutex>
#include <new>
#include <vector>

namespace Platform::RoutineFramePool {
namespace {

constexpr std::size_t SmallestBlock = 128;
constexpr std::size_t Classes = 6;      // 128 ... 4096 bytes
constexpr std::size_t Batch = 16;       // blocks made at once when a class runs dry
constexpr std::size_t WarmClasses = 3;  // 128 ... 512 bytes: a batch each from the start

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex lock;
    std::array<FreeBlock*, Classes> free{};
    std::vector<void*> batches;  // every batch made, so that the blocks stay reachable
};

void AddBatch(Pool& pool, std::size_t index);

Pool& Instance() {
    // Never destroyed: frames may outlive static destruction. Made with a batch
    // of the common sizes, so that the first routines of a run do not allocate.
    static Pool* pool = [] {
        auto* made = new Pool;
        made->batches.reserve(64);
        for (std::size_t index = 0; index < WarmClasses; ++index) AddBatch(*made, index);
        return made;
    }();
    return *pool;
}

// The class of `size`, or Classes when it is too big for any.
std::size_t ClassOf(std::size_t size) {
    std::size_t block = SmallestBlock;
    for (std::size_t index = 0; index < Classes; ++index, block *= 2)
        if (size <= block) return index;
    return Classes;
}

std::size_t BlockSize(std::size_t index) { return SmallestBlock << index; }

void AddBatch(Pool& pool, std::size_t index) {
    const std::size_t blockSize = BlockSize(index);
    if (pool.batches.size() == pool.batches.capacity())
        pool.batches.reserve(pool.batches.size() * 2);  // may throw before the batch is made
    auto* batch = static_cast<unsigned char*>(::operator new(blockSize* Batch));
    pool.batches.push_back(batch);
    for (std::size_t i = Batch; i-- > 0;) pool.free[index] = new (batch + i * blockSize) FreeBlock{pool.free[index]};
}

}  // namespace

void Reserve() { Instance(); }

void* Allocate(std::size_t size) {
    const std::size_t index = ClassOf(size);
    if (index == Classes) return ::operator new(size);
    Pool& pool = Instance();
    const std::lock_guard guard(pool.lock);
    if (pool.free[index] == nullptr) {
        const std::size_t blockSize = BlockSize(index);
        pool.batches.reserve(pool.batches.size() + 1);  // may throw before the batch is made
        auto* batch = static_cast<unsigned char*>(::operator new(blockSize* Batch));
        pool.batches.push_back(batch);
        for (std::size_t i = Batch; i-- > 0;)
            pool.free[index] = new (batch + i * blockSize) FreeBlock{pool.free[index]};
    }
    FreeBlock* block = pool.free[index];
    pool.free[index] = block->next;
    return block;
}

void Free(void* block, std::size_t size) noexcept {
    if (block == nullptr) return;
    const std::size_t index = ClassOf(size);
    if (index == Classes) {
        ::operator delete(block, size);
        return;
    }
    Pool& pool = Instance();
    const std::lock_guard guard(pool.lock);
    pool.free[index] = new (block) FreeBlock{pool.free[index]};
}

}  // namespace Platform::RoutineFramePool
