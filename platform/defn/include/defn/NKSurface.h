#pragma once

#include <defn/export.h>

struct nk_snode;
struct nk_surface;

namespace skQuillory {

/// A view of the caller's kernel surface, for edits of its nodes along one principal direction, which is u at first.
/// A line is all the nodes that share one knot of a direction. Every member but `surface` needs a surface.
class DEFN_EXPORT NKSurface {
public:
    explicit NKSurface(nk_surface* surface) : mRecord(surface) {}
    NKSurface(const NKSurface&) = default;
    NKSurface& operator=(const NKSurface&) = default;
    virtual ~NKSurface();

    nk_surface* surface() const { return mRecord; }
    int dimh() const;

    void setPrincipalDirection(bool u) { mPrincipalIsU = u; }

    // In the principal direction.
    int degree() const;
    int spans() const;
    int nodes() const { return spans() + 2 * degree() - 1; }
    bool periodic() const;
    nk_snode* next(const nk_snode* node) const;
    nk_snode* prev(const nk_snode* node) const;
    double* knot(const nk_snode* node) const;

    /// The next node of the same line.
    nk_snode* along(const nk_snode* node) const;

    /// The outermost node of the first line and of the last line of the principal direction.
    nk_snode* findRootNode() const;
    nk_snode* findTailNode() const;
    /// The outermost node of line `index`, counted from the root; null when there is no such line.
    nk_snode* findIndexedNode(int index, bool u) const;

    /// The length of the whole run of nodes that share this node's knot storage.
    int knotMultiplicity(const nk_snode* node, bool u) const;
    /// The spans that have a length.
    int numRealSpans(bool u) const;

    /// Gives the whole line of `node` this knot storage, which may be null, without freeing its old one.
    void setKnot(nk_snode* node, double* knot, bool u) const;
    /// Frees the knot storage of a line, which no other line may share, and leaves it null.
    void freeKnot(nk_snode* node, bool u) const;

    /// After lines were unlinked: finds the first and the last node of the domain again from the links alone, and
    /// frees the control points that now lie before the first.
    void setNode0n() const;

private:
    nk_surface* mRecord;
    bool mPrincipalIsU = true;
};

}  // namespace skQuillory
