#pragma once
// The one shape in which the service's fallible calls report: a value, or a
// one-line reason that the operator reads on standard error.

#include <optional>
#include <string>
#include <utility>

namespace morvale::lookupd {

/// Why a call failed, in one line for the operator; `return Failure{"..."};`
/// makes a failed Outcome of any type.
struct Failure {
    std::string reason;
};

/// A value of type T, or the reason there is none.
template <class T> class [[nodiscard]] Outcome {
public:
    Outcome(T value) : m_value(std::move(value)) {}
    Outcome(Failure failure) : m_reason(std::move(failure.reason)) {}

    /// True when the call succeeded.
    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    /// The value; only when ok().
    T& operator*() { return *m_value; }
    const T& operator*() const { return *m_value; }
    T* operator->() { return &*m_value; }
    const T* operator->() const { return &*m_value; }

    /// The reason; empty when ok().
    const std::string& reason() const { return m_reason; }

private:
    std::optional<T> m_value;
    std::string m_reason;
};

} // namespace morvale::lookupd
