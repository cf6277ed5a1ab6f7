#pragma once

#include "fillet/Corner.h"

#include <defn/Rail.h>

namespace defn {

/// The curve in which a floor and a wall meet, running the way a ball between them heads.
struct Crease {
    Rail rail;
    /// A ball without a radius at the rail's middle.
    Ball middle;
};

/// The sheets may stop short of each other by up to `gap`. Nothing unless they meet in one smooth curve.
std::optional<Crease> creaseOf(const Corner& corner, double gap);

}  // namespace defn
