#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace TestSupport {
namespace {

constexpr std::size_t Wide = 64;  // beyond the default new alignment
constexpr std::align_val_t wide{Wide};

bool AlignedTo(const void* memory, std::size_t alignment) {
    return reinterpret_cast<std::uintptr_t>(memory) % alignment == 0;
}

// Lets a block escape, so that the optimiser may not drop its new-expression.
[[gnu::noinline]] void Escape(const void* memory) { asm volatile("" : : "g"(memory) : "memory"); }

struct Form {
    const char* name;
    std::function<void()> allocateAndFree;  // one allocation, then freed by the matching delete
};

// Direct calls of each form: the compiler may not elide them as it may a new-expression.
TEST(AllocationCounter, EveryFormOfNewCountsOnceAndItsDeleteFreesIt) {
    const Form forms[] = {
        {"plain", [] { ::operator delete(::operator new(24)); }},
        {"plain, sized delete", [] { ::operator delete(::operator new(24), 24); }},
        {"array", [] { ::operator delete[](::operator new[](24)); }},
        {"array, sized delete", [] { ::operator delete[](::operator new[](24), 24); }},
        {"nothrow", [] { ::operator delete(::operator new(24, std::nothrow), std::nothrow); }},
        {"array nothrow", [] { ::operator delete[](::operator new[](24, std::nothrow), std::nothrow); }},
        {"zero bytes", [] { ::operator delete(::operator new(0)); }},
        {"aligned",
         [] {
             void* memory = ::operator new(24, wide);
             EXPECT_TRUE(AlignedTo(memory, Wide));
             ::operator delete(memory, wide);
         }},
        {"aligned, sized delete", [] { ::operator delete(::operator new(100, wide), 100, wide); }},
        {"aligned array",
         [] {
             void* memory = ::operator new[](24, wide);
             EXPECT_TRUE(AlignedTo(memory, Wide));
             ::operator delete[](memory, wide);
         }},
        {"aligned array, sized delete", [] { ::operator delete[](::operator new[](100, wide), 100, wide); }},
        {"aligned nothrow", [] { ::operator delete(::operator new(24, wide, std::nothrow), wide, std::nothrow); }},
        {"aligned array nothrow",
         [] { ::operator delete[](::operator new[](24, wide, std::nothrow), wide, std::nothrow); }},
        {"aligned, zero bytes", [] { ::operator delete(::operator new(0, wide), wide); }},
    };
    for (const Form& form : forms) {
        CountAllocations scope;
        form.allocateAndFree();
        EXPECT_EQ(scope.Count(), 1) << form.name;
    }
}

TEST(AllocationCounter, NewExpressionsAndLibraryContainersAreCounted) {
    struct alignas(Wide) Block {
        char bytes[Wide];
    };
    CountAllocations scope;
    auto block = std::make_unique<Block>();  // over-aligned: the aligned form
    Escape(block.get());
    EXPECT_TRUE(AlignedTo(block.get(), Wide));
    std::vector<int> values;
    values.reserve(100);
    Escape(values.data());
    EXPECT_EQ(scope.Count(), 2);

    // Nothing allocated: the count stands still.
    CountAllocations quiet;
    for (int i = 0; i < 100; ++i) values.push_back(i);
    Escape(values.data());
    EXPECT_EQ(quiet.Count(), 0);
    EXPECT_EQ(scope.Count(), 2);
}

TEST(AllocationCounter, CountsAllocationsOfOtherThreads) {
    CountAllocations scope;
    std::thread worker([] {
        for (int i = 0; i < 1000; ++i) ::operator delete(::operator new(8));
    });
    worker.join();
    // Starting the thread allocates too; the worker's thousand are all in.
    EXPECT_GE(scope.Count(), 1000);
}

// The hook sees each counted allocation with its size; what it allocates itself is
// neither counted nor seen again.
std::vector<unsigned long>* seen = nullptr;
void Record(unsigned long size) { seen->push_back(size); }  // allocates as the vector grows

TEST(AllocationCounter, TheHookSeesEachAllocationAndItsOwnAreLeftOut) {
    std::vector<unsigned long> sizes;
    seen = &sizes;
    CountAllocations scope;
    AllocationCounter::SetHook(&Record);
    ::operator delete(::operator new(40));
    ::operator delete[](::operator new[](7000));
    ::operator delete(::operator new(24, wide), wide);
    AllocationCounter::SetHook(nullptr);
    ::operator delete(::operator new(8));  // after the hook is gone: counted, not seen
    EXPECT_EQ(scope.Count(), 4);
    EXPECT_EQ(sizes, (std::vector<unsigned long>{40, 7000, 24}));
    seen = nullptr;
}

}  // namespace
}  // namespace TestSupport
