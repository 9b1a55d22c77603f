#pragma once
// The one way a call says it failed: a value, or why it failed: a text, or a typed code where the
// caller decides on it. Marked [[nodiscard]] so a failure can never be dropped unseen.

#include <concepts>
#include <string>
#include <utility>
#include <variant>

namespace talvex {

// Why something failed, as a person would want to read it.
struct Error {
    std::string text;
};

template <class T, class Failure = Error>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}        // NOLINT: a value is a success
    Result(Failure error) : state_(std::move(error)) {}  // NOLINT: an error is a failure

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }

    // Only on success.
    T& value() & { return std::get<T>(state_); }
    const T& value() const& { return std::get<T>(state_); }
    T&& value() && { return std::get<T>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Only on failure.
    const Failure& failure() const { return std::get<Failure>(state_); }
    const std::string& error() const requires std::same_as<Failure, Error> {
        return failure().text;
    }

private:
    std::variant<T, Failure> state_;
};

// A call that gives nothing but can fail.
template <>
class [[nodiscard]] Result<void, Error> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error.text)), failed_(true) {}  // NOLINT

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

private:
    std::string error_;
    bool failed_ = false;
};

}  // namespace talvex
