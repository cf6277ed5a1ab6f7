#pragma once

#include <quillory/reflectance.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace reflectance {

struct Lobe {
    ReflectancePixel tangential, normal, exponent;
};

inline constexpr int kImageSide = 256;
/// Rows of RGB bytes.
using Image = std::vector<std::uint8_t>;

/// Both report a file that they cannot read, and return nothing.
std::optional<std::vector<Lobe>> readLobes(const std::string& path);
std::optional<Image> readImage(const std::string& path);

}  // namespace reflectance
