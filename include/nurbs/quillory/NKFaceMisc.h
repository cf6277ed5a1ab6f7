#pragma once

#include <nk/records.h>
#include <quillory/export.h>

namespace skVek {

/// Cleans up the trim loops of one borrowed face, in place. A length below `tol` is short; changed edges are refitted
/// within `fitTol`. Each operation returns whether it changed anything. Not for use beside other kernel work:
/// `NK_tol_parall` changes for a moment.
class QUILLORY_EXPORT NKFaceMisc {
public:
    explicit NKFaceMisc(nk_face* face) : mFace(face) {}

    /// Merges each short edge without a partner into a neighbour that continues it within 5 degrees, or else deletes it
    /// and closes the gap. The only edge of a loop stays, and so does one across a near-pole, where closing the gap
    /// would pull a neighbour out of shape.
    bool removeShortTEdges(double tol, double fitTol);
    /// Deletes the short boundaries but the first.
    bool deleteShortBoundaries(double tol, double fitTol);
    /// Where a short edge without a partner covers a side of the surface, moves that side's control points to their
    /// mean. Two neighbouring sides are never both collapsed.
    bool collapseNearPoles(double tol, double fitTol);

private:
    void checkTolerances(nk_tedge* a, const nk_tedge* b);
    void freeTEdge(nk_tedge* e);
    void deleteBoundary(nk_boundary* b);
    void refitTEdge(nk_tedge* e, double fitTol);
    void refitTEdges(double fitTol);
    bool tangentContinuous(nk_tedge* a, nk_tedge* b);
    nk_tedge* mergeTEdge(nk_tedge* a, nk_tedge* b, double fitTol);
    nk_tedge* deleteTEdge(nk_tedge* e, double fitTol, bool& changed);
    nk_tedge* removeTEdge(nk_tedge* e, double fitTol, bool& changed);
    void forcePole(nk_tedge* e, int side, double fitTol);

    nk_face* mFace;
};

}  // namespace skVek
