#pragma once
// Sets a variable, or installs an object behind a seam, for the life of a scope and
// puts back what it found however the scope ends, an error included.
#include <utility>

namespace core {

template <class T>
class ScopedValue {
public:
    ScopedValue(T& target, T value) : target_(target), saved_(std::move(target)) { target_ = std::move(value); }
    ~ScopedValue() { target_ = std::move(saved_); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& target_;
    T saved_;
};

// A seam read by Current (a reference or a pointer) and set by Install. Made with none,
// it keeps what is there (code under test may install its own) and still puts back
// what it found.
template <class T, auto Current, void (*Install)(T*)>
class ScopedSeam {
public:
    ScopedSeam() : previous_(addressOf(Current())) {}
    explicit ScopedSeam(T* installed) : ScopedSeam() { Install(installed); }
    ~ScopedSeam() { Install(previous_); }
    ScopedSeam(const ScopedSeam&) = delete;
    ScopedSeam& operator=(const ScopedSeam&) = delete;

private:
    static T* addressOf(T& found) { return &found; }
    static T* addressOf(T* found) { return found; }
    T* previous_;
};

}  // namespace core
