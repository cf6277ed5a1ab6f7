#pragma once

#include <nk/records.h>
#include <plinth/Holder.h>
#include <plinth/Point.h>
#include <quillory/export.h>

namespace skVek {

/// The open boundaries of a shell: the loops of edges that have a model curve but no partner.
/// The shell is only read, and must outlive the queries. A copy is a view of the same results.
class QUILLORY_EXPORT ShellBoundaries {
public:
    explicit ShellBoundaries(nk_shell* shell);
    ~ShellBoundaries();

    /// Finds the loops; call it once, before the queries.
    void compute();

    int getNumBoundaries() const;
    /// The index of the edge's loop; -1 when it is on none.
    int getBoundary(nk_tedge* edge) const;

    /// The edge at which the loop was found. Here and below, `loop` must be a valid index.
    nk_tedge* getEdgeOnBoundary(int loop) const;
    /// The start of that edge's model curve.
    skLinear::Point getPointOnBoundary(int loop) const;
    /// The loop closes without running into an edge twice.
    bool isBoundaryManifold(int loop) const;
    /// Every loop does.
    bool isManifold() const;

private:
    struct BoundariesImpl;
    sk::Holder<BoundariesImpl> mImpl;
};

}  // namespace skVek
