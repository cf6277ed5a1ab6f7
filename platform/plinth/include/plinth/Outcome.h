#pragma once

#include <cstdint>
#include <string>
#include <utility>

/// A status, 0 for success, and a message that explains a failure.
struct skOutcome {
    std::uint32_t status = 0;
    std::string message;

    skOutcome() = default;
    skOutcome(std::uint32_t code, std::string text) : status(code), message(std::move(text)) {}
    /// Status 0 for true, 1 for false.
    explicit skOutcome(bool succeeded) : status(succeeded ? 0 : 1) {}

    skOutcome(const skOutcome&) = default;
    skOutcome& operator=(const skOutcome&) = default;
    /// The source keeps its status and loses its message.
    skOutcome(skOutcome&& other) noexcept : status(other.status), message(std::exchange(other.message, {})) {}
    skOutcome& operator=(skOutcome&& other) noexcept {
        status = other.status;
        message = std::exchange(other.message, {});
        return *this;
    }
};
