#pragma once

// Counts heap allocations in a test or benchmark program. Linking zc_alloc_counter
// replaces every form of the global operator new and delete (plain, array,
// nothrow, aligned, sized) for the whole program; each new adds one to a
// counter, each delete only frees. The blocks come from malloc/aligned_alloc and
// go back to free, so a sanitizer's own allocator still watches them.
//
// Call something from this header in the program (Count() or CountAllocations):
// that is what pulls the replacement out of the static library.

namespace TestSupport {

class AllocationCounter {
public:
    // Allocations made so far by the whole program, on every thread.
    static long Count() noexcept;

    // Called on every counted allocation, on the thread that makes it, with the
    // size asked for (a test takes a backtrace there). Whatever the hook itself
    // allocates is neither counted nor hooked. Null (the default) for none.
    using Hook = void (*)(unsigned long size);
    static void SetHook(Hook hook) noexcept;
};

// Allocations made since this scope object was constructed.
class CountAllocations {
public:
    CountAllocations() noexcept : _start(AllocationCounter::Count()) {}
    long Count() const noexcept { return AllocationCounter::Count() - _start; }

private:
    long _start;
};

}  // namespace TestSupport
