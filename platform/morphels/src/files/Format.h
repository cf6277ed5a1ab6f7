#pragma once

/// The files are text, words separated by white space. A one-surface file is "MXM 1" and one record; a several-surface
/// file is "MXS 1" and any number of them. A record keeps all indices, with -1 for none:
///
///     surface BEHAVIOUR-VERSION
///     points N            N times x y z w, w being 0 for a hole
///     links N             N times vertex, opposite, previous, next
///     faces N             N times the first link
///     edge-creases N      N times a link of the edge
///     vertex-creases N    N vertices
///     reflections N       N times type, order, origin x y z, axis x y z
///     end

#include <optional>
#include <string>
#include <string_view>

#include "store/Mesh.h"

namespace morphels {

enum class FileKind { OneSurface, SeveralSurfaces };

std::string formatHeader(FileKind kind);
/// Broken reflections are left out.
std::string formatRecord(const Mesh& mesh, bool withReflections);

/// The records of a file; nothing when any part of it is damaged.
std::optional<std::vector<Mesh>> parseFile(std::string_view text, FileKind kind);

}  // namespace morphels
