#pragma once

#include <plinth/Matrix.h>

#include <functional>

#include "TestCage.h"

namespace fixtures {

/// The source of every decision of a sequence.
using Choices = std::function<std::uint32_t()>;

/// Whether an operation that treats all images alike must also leave the symmetry valid. On degenerate geometry it may
/// not, and the cage then says so.
enum class SymmetryCheck { kMustSurvive, kOnlyWhileValid };

/// Runs `steps` operations of every kind, on primitives and on `realCages`, and expects a sound cage after each.
void modelAtRandom(const Choices& choices, const std::vector<Polygons>& realCages, int steps, SymmetryCheck check);

skLinear::ProjMatrix viewAlong(const skLinear::Vector& direction);
/// The whole chain of edges that `edge` lies in.
std::vector<skGeom::TopoMeshEdge> chainThrough(skGeom::TopoMeshEdge edge);

}  // namespace fixtures
