/*
 * Writes control cages as text into a string or together into one file. makeSaveCopy first copies
 * the cage's surface, and creases, placement and version are applied to that copy, so the cage
 * itself stays as it was. An empty version string leaves the behaviour version alone, whereas one
 * that cannot be parsed makes the call fail before anything is written.
 */
#include <quillory/MXWriter.h>
#include <quillory/SubdivControlCage.h>

#include <optional>
#include <sstream>
#include <stdexcept>

#include "BorderCorners.h"
#include "morphel/Edits.h"
#include "morphel/FnSaveLoad.h"
#include "morphel/SurfaceSettings.h"

namespace skVek {
namespace {

using morphel::RefTracker;
using morphel::Surface;

/// The number of "major.minor.patch", whatever follows; none when the text does not begin so.
std::optional<std::int32_t> parseMorphelVersion(const std::string& text) {
    std::istringstream stream(text);
    std::uint32_t numbers[3] = {};
    for (std::uint32_t& number : numbers) {
        std::string digits;
        std::getline(stream, digits, '.');
        try {
            // stoi stops at the first character that does not belong to the number, so
            // "3.4.0-beta" gives 3, 4 and 0. For "3.4" the third piece is empty and stoi throws
            // invalid_argument, and a number too large throws out_of_range; both derive from
            // logic_error.
            number = std::stoi(digits);
        } catch (const std::logic_error&) {
            return std::nullopt;
        }
    }
    return morphel::BehaviorVersion::number(numbers[0], numbers[1], numbers[2]);
}

Surface makeSaveCopy(const skVom::SubdivControlCage* cage) {
    if (!cage || !cage->getAlg()) return {};
    Surface copy = Surface::copy(cage->getAlg()->getConstSurface());
    const std::vector<morphel::ChainIndexRef> corners = borderCorners(copy, CornerFilter::kAll);
    // Creases the sheet corners explicitly, and only in the copy.
    if (!corners.empty()) morphel::FnCrease::creaseSym(corners, RefTracker({&copy}));
    return copy;
}

void setBehaviorVersion(Surface& surface, std::optional<std::int32_t> version) {
    if (!version || !surface.exists()) return;
    morphel::SurfaceEdit edit(surface);
    const Surface instance = edit.refresh();
    morphels_TopologyManip_setBehaviorVersion(edit.topologyOp(), &*version);
    morphels_TopologyManip_finalize(edit.topologyOp());
    // The caller's handle is switched to the instance that refresh() gave, once the version is
    // finalized.
    surface = instance;
}

void transform(Surface& surface, const skLinear::AffineMatrix& matrix) {
    double forColumnVectors[4][4];
    // Transposes the matrix: i = 3 brings matrix[3][0], the x translation for row vectors, to
    // [0][3], where column vectors need it.
    for (int i = 0; i < 16; ++i) forColumnVectors[i / 4][i % 4] = matrix[i % 4][i / 4];
    morphel::FnGrip::transform(surface, forColumnVectors, RefTracker({&surface}), false);
}

}  // namespace

std::string serializeAsMXM(const skVom::SubdivControlCage& cage, std::string version) {
    const std::optional<std::int32_t> number = parseMorphelVersion(version);
    // An empty string does not parse either, so it is told apart here from a malformed one.
    if (!number && !version.empty()) return {};
    Surface copy = makeSaveCopy(&cage);
    setBehaviorVersion(copy, number);

    std::stringstream text;
    const morphel::Outcome saved =
        morphel::saveMorphelSurface(copy, morphel::StreamHolder::fromIOStream(&text).stream());
    return saved.isSuccess() ? std::move(text).str() : std::string();
}

bool serializeAsMXS(const std::map<const skVom::SubdivControlCage*, skLinear::AffineMatrix>& cages,
                    const std::string& path, std::string version) {
    const std::optional<std::int32_t> number = parseMorphelVersion(version);
    if (cages.empty() || (!number && !version.empty())) return false;
    std::vector<Surface> copies;
    for (const auto& [cage, matrix] : cages) {
        // The reference holds only until the next emplace_back, which may move the copies.
        Surface& copy = copies.emplace_back(makeSaveCopy(cage));
        transform(copy, matrix);
        setBehaviorVersion(copy, number);
    }

    using morphel::FnSaveLoad;
    FnSaveLoad file;
    return FnSaveLoad::openFile(FnSaveLoad::kWrite, path, morphel::ChainGroup::defaultGroup(), file).isSuccess() &&
           file.saveMorphel(copies, 1).isSuccess();
}

}  // namespace skVek
