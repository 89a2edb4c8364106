#pragma once
// RunState<T>: run-time state of a component, kept apart from its authored fields.
//
// Instantiating a template (or cloning a live object) copies every component with
// its copy constructor. Authored fields must all be copied, and references among
// them remapped into the copy; run-time state must not be: the copy has not played
// yet. Wrapping each run-time member (or one struct of them) in RunState lets the
// component's copy constructor be `= default`, so no authored field can be left out
// of a hand-written list. A copy starts from the value the member was declared
// with, never from the original's current value, and a Ref inside it is never
// remapped.
//
//   Platform::RunState<float> _time{ShowTime};                 // a copy starts at ShowTime
//   Platform::RunState<std::unique_ptr<Ecs::World>> _world;     // a copy starts empty
//   Platform::RunState<Platform::Ref<AudioSource>> _source;     // a copy starts as none
//
// Reads and writes go through *state, state-> or state.Get(); assigning a T sets it.

#include <type_traits>
#include <utility>

namespace Platform {

template <class T>
class RunState {
    // Types that can be copied keep their declared value for the copies; the
    // others (unique_ptr, routines) start value-initialised.
    static constexpr bool KeepsInitial = std::is_copy_constructible_v<T>;

public:
    RunState() : _value{} {}
    template <class... Args>
    requires(sizeof...(Args) > 0 && std::is_constructible_v<T, Args...>) RunState(Args&&... args)
        : _value(std::forward<Args>(args)...) {
        if constexpr (KeepsInitial) _initial = _value;
    }

    // The copy of a component: the declared value, not the original's state.
    RunState(const RunState& other) : _value(Fresh(other)) {
        if constexpr (KeepsInitial) _initial = other._initial;
    }
    // A move is the same object in a new place (a value type moved into a container):
    // it keeps its state, and its copies still start from the declared value.
    RunState(RunState&& other) noexcept(std::is_nothrow_move_constructible_v<T>)
        : _value(std::move(other._value)), _initial(std::move(other._initial)) {}
    RunState& operator=(const RunState&) = delete;

    template <class U>
    requires std::is_assignable_v<T&, U&&> RunState& operator=(U&& value) {
        _value = std::forward<U>(value);
        return *this;
    }

    T& Get() { return _value; }
    const T& Get() const { return _value; }
    T& operator*() { return _value; }
    const T& operator*() const { return _value; }
    T* operator->() { return &_value; }
    const T* operator->() const { return &_value; }

    // Back to the declared value, as a fresh copy would have it.
    void Reset() {
        if constexpr (KeepsInitial) {
            _value = _initial;
        } else {
            _value = T{};
        }
    }

private:
    // Copying the initial value of a Ref outside a clone tracks nothing; inside a
    // clone it is a none Ref, which a remap leaves as none.
    static T Fresh(const RunState& other) {
        if constexpr (KeepsInitial) {
            return other._initial;
        } else {
            return T{};
        }
    }

    struct Empty {};
    T _value;
    [[no_unique_address]] std::conditional_t<KeepsInitial, T, Empty> _initial{};
};

}  // namespace Platform
