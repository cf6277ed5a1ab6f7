/*
 * Finds the open borders of a shell by following edges that have no partner, and numbers the loops
 * they form. compute() scans the faces and starts a walk at each free edge not yet assigned; the
 * walk records its edges under the next loop index. The queries then read these tables, so they
 * report no loops and a manifold shell until compute() has run.
 */
#include <nk/faces.h>
#include <nk/objects.h>
#include <nk/queries.h>
#include <nk/ring.h>
#include <quillory/ShellBoundaries.h>

#include <unordered_map>

namespace skVek {

struct ShellBoundaries::BoundariesImpl : sk::ImplBase {
    struct Loop {
        nk_tedge* firstEdge;
        bool manifold;
    };

    explicit BoundariesImpl(nk_shell* given) : shell(given) {}

    /// Enters the edges of a new loop. Returns whether it closes cleanly.
    bool walk(nk_tedge* first) {
        nk_tedge* edge = first;
        // The index is that of the loop compute() appends after the walk. Insertion fails on an
        // edge already entered, which ends a walk that runs into itself or another loop: a, b, c
        // and back to b returns false, with all three edges kept in this loop.
        while (edge && edgeLoop.emplace(edge, static_cast<int>(loops.size())).second) {
            edge = nk::nextFreeEdge(edge);
            if (edge == first) return true;
        }
        return false;
    }

    nk_shell* shell;
    bool manifold = true;
    std::unordered_map<const nk_tedge*, int> edgeLoop;
    std::vector<Loop> loops;
};

ShellBoundaries::ShellBoundaries(nk_shell* shell) : mImpl(std::make_unique<BoundariesImpl>(shell)) {}

ShellBoundaries::~ShellBoundaries() = default;

void ShellBoundaries::compute() {
    const nk_face* faces = mImpl->shell ? mImpl->shell->first : nullptr;
    if (!faces || !faces->first || !faces->first->first) return;
    for (const nk_face* face : nk::ring(faces)) {
        for (const nk_boundary* boundary : nk::ring(face->first)) {
            for (nk_tedge* edge : nk::ring(boundary->first)) {
                if (edge->partner || !edge->curve || mImpl->edgeLoop.contains(edge)) continue;
                const bool closes = mImpl->walk(edge);
                mImpl->loops.push_back({edge, closes});
                mImpl->manifold = mImpl->manifold && closes;
            }
        }
    }
}

int ShellBoundaries::getNumBoundaries() const { return static_cast<int>(mImpl->loops.size()); }

int ShellBoundaries::getBoundary(nk_tedge* edge) const {
    const auto found = mImpl->edgeLoop.find(edge);
    return found == mImpl->edgeLoop.end() ? -1 : found->second;
}

// The index is not checked; it must lie between 0 and getNumBoundaries() - 1.
nk_tedge* ShellBoundaries::getEdgeOnBoundary(int loop) const { return mImpl->loops[loop].firstEdge; }

skLinear::Point ShellBoundaries::getPointOnBoundary(int loop) const {
    const nk_curve* curve = nk_edge_of_te(getEdgeOnBoundary(loop));
    skLinear::Point point(0, 0, 0);
    double domain[2];
    // Takes the point at the start of the curve's domain; without a curve or a domain the origin
    // is returned.
    if (curve && nk_domain(curve->first, domain) == 0) skNK::evaluate(curve->first, domain[0], point);
    return point;
}

bool ShellBoundaries::isBoundaryManifold(int loop) const { return mImpl->loops[loop].manifold; }

bool ShellBoundaries::isManifold() const { return mImpl->manifold; }

}  // namespace skVek
