#pragma once

#include <defn/SubdivControlCage.h>
#include <plinth/Holder.h>
#include <quillory/SubdivState.h>
#include <quillory/SubdivTopoManip.h>
#include <quillory/export.h>
#include <strata/BoundingBox.h>

#include <memory>
#include <vector>

namespace skVek {

class SubdivControlCageImpl;

/// The store in which the surfaces of any number of cages live.
struct SubdivContext;

/// The caller owns the context, and keeps it for as long as a cage uses it.
QUILLORY_EXPORT SubdivContext* createSubdivContext();
/// Accepts null. The surfaces made in the context cease to exist, also those of undo states.
QUILLORY_EXPORT void deleteSubdivContext(SubdivContext* context);

/// A data cage with its algorithm side attached. Give that a context before editing.
QUILLORY_EXPORT std::unique_ptr<skVom::SubdivControlCage> createSubdivControlCage();
/// Attaches an algorithm side to a data cage, unless it has one.
QUILLORY_EXPORT void createSubdivControlCageAlg(skVom::SubdivControlCage* cage);

/// The algorithm side of a control cage, reached by the data cage's `getAlg()` and usable while that cage lives. After
/// that, the open transactions that keep it may still end, and its surfaces still answer; the calls that read or
/// replace the data cage's mesh give neutral answers (no box, no faces, false) and change nothing.
///
/// It holds the committed surface, which the data cage's mesh mirrors, and the current one, which differs while a
/// transaction is open. Commits and `resetToState` update the mesh in place and keep the handles of surviving faces
/// and vertices, and of half-edges that stay in their face. `clear`, the resets to a mesh, and any step to or from a
/// non-manifold surface replace the mesh and so all handles. The handle of a deleted element may come to name a new
/// one, even in the same commit: keep ids across edits.
class QUILLORY_EXPORT SubdivControlCage : public std::enable_shared_from_this<SubdivControlCage> {
public:
    /// Face ids; a face is in one list at most.
    struct TopoChanges {
        std::vector<int> removedFaces;
        /// Their sides, neighbours or creases differ.
        std::vector<int> changedFaces;
        /// Only their points differ.
        std::vector<int> movedFaces;
        std::vector<int> addedFaces;
    };

    SubdivControlCage(const SubdivControlCage&) = delete;
    SubdivControlCage& operator=(const SubdivControlCage&) = delete;
    /// Destroys the cage. It is for the deleter of the shared pointer alone.
    void onDestroy();

    SubdivContext* getContext();
    /// A cage without a surface gets an empty one in `context`; any other keeps its surface where it is.
    void setContext(SubdivContext* context);

    /// The current surface.
    const morphel::Surface& getConstSurface() const;
    /// The box of the committed vertices, in single precision; invalid when there are none.
    skGeom::BoundingBox getBoundingBox();
    bool hasSymmetry() const;
    bool hasValidSymmetry() const;
    int symmetryCount() const;

    /// Opens a transaction. Throws `morphel::Outcome` (`kSurfaceGone`) when the cage has no surface.
    std::shared_ptr<SubdivTopoManip> getTopoManip(SubdivTopoManip::OnDestroy onDestroy);

    /// Remembers the committed surface, in constant time.
    std::unique_ptr<SubdivState> createUndoState();
    /// Commits the state's surface, with the ids that it had. A state that no longer exists leaves the cage empty.
    void resetToState(SubdivState& state);
    /// Throws away an open edit, then appends what differs from the state to the lists. False, appending nothing,
    /// when the state no longer exists or is of another context, or when either surface is not manifold.
    bool getChangesSince(SubdivState& state, TopoChanges& changes);
    /// Appends every face to `addedFaces`.
    void getChangesSinceCreation(TopoChanges& changes);

    /// Commits an empty surface.
    void clear();
    /// Commits a surface with the faces of any mesh, manifold or not; vertex and face ids follow the mesh's order.
    /// False for a mesh without faces or one that cannot be built, and the cage then has no surface.
    bool resetControlCageToMesh(skGeom::TopoMesh* mesh);
    /// Commits a surface with the ids and creases of the data cage's mesh. That stays as it is, but for vertices
    /// without a face, which go, and flags of twins that disagree. When an id is negative or repeated, more than four
    /// million are skipped, a point is not finite or the surface cannot be built, the cage has no current surface.
    void reconstructTopology();
    /// Makes `mesh`, which was made with `new` and typically read from a packet, the data cage's, and reconstructs.
    void resetControlCageToControlCageMesh(skVom::subdivTopo::Mesh* mesh);

private:
    friend class SubdivTopoManip;
    friend struct SubdivControlCageFactory;

    explicit SubdivControlCage(skVom::SubdivControlCage* owner);
    ~SubdivControlCage();

    morphel::Surface& getSurface();
    bool hasActiveTopoManip() const;
    skOutcome finishTopoChange();
    void resetTopoChange();

    sk::Holder<SubdivControlCageImpl> mImpl;
};

}  // namespace skVek
