#pragma once

#include <morphels/files.h>

#include <optional>
#include <string>
#include <string_view>

struct morphels_Stream {
    virtual ~morphels_Stream() = default;

    virtual bool isBad() const = 0;
    /// Everything from the cursor on; nothing after an error.
    virtual std::optional<std::string> readRest() = 0;
    /// Writes and flushes; false after an error.
    virtual bool write(std::string_view text) = 0;
};
