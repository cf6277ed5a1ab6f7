#pragma once

// Both writers save copies of the cages' current surfaces, on which the corner vertices of sheets are creased.
// `version` is the behaviour version to record, as "major.minor.patch"; empty keeps each surface's own.

#include <defn/SubdivControlCage.h>
#include <plinth/Matrix.h>
#include <quillory/export.h>

#include <map>
#include <string>

namespace skVek {

/// The text of a one-surface file; empty for a malformed version or a cage without a surface.
QUILLORY_EXPORT std::string serializeAsMXM(const skVom::SubdivControlCage& cage, std::string version);

/// Writes the cages, each transformed by its matrix, to a several-surface file. False when any is not saved; with
/// no cages or a malformed version the file is not touched.
QUILLORY_EXPORT bool serializeAsMXS(const std::map<const skVom::SubdivControlCage*, skLinear::AffineMatrix>& cages,
                                    const std::string& path, std::string version);

}  // namespace skVek
