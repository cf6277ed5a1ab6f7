#pragma once

#include <defn/SubdivControlCage.h>
#include <plinth/Holder.h>
#include <quillory/export.h>

#include <array>
#include <vector>

namespace skVek {

struct SubdivBridgeImpl;

/// How a bridge would pair its sides: the n-th point of one with the n-th of the other.
struct SubdivBridgeAlignmentInfo {
    /// Ids of the side's own cage. The lists start at the oriented vertex and edge.
    struct Side {
        int orientedEdge = -1;
        int orientedVert = -1;
        std::vector<int> alignmentPoints;
        std::vector<int> alignmentEdges;
    };

    std::array<Side, 2> sides;
    /// False when the sides cannot be bridged.
    bool valid = false;
};

/// Joins two sides of a control cage by a band of quads. A side is one run of border edges, or one region of faces,
/// which is deleted. Both must have equally many edges, share none, and be both closed or both open. No symmetric image
/// is made. The settings last from call to call. A copy is a view that must not outlive its source.
class QUILLORY_EXPORT SubdivBridge {
public:
    SubdivBridge();
    SubdivBridge(const SubdivBridge& other);
    SubdivBridge(SubdivBridge&& other) noexcept;
    ~SubdivBridge();

    /// The number of quads from side to side; at first 1. With fewer, a bridge fails.
    void setDivisions(int divisions);
    /// In right-handed turns about the line from A to B; at first 0. Closed sides are paired anew to suit it.
    void setTwist(double twist);
    /// The vertex at which the pairing starts on side A (0) or B (any other); -1 for the shortest pairing.
    void setOrientedVert(int id, int side);
    /// The edge by which the pairing leaves that vertex, if one is set. Any other id reverses the side.
    void setOrientedEdge(int id, int side);
    /// Restores the four settings.
    void reset();

    /// Builds the bridge and commits. When the pairing goes against the windings, side A is reversed.
    /// False leaves the cage as it was.
    bool bridgeEdgesToEdges(skVom::SubdivControlCage& cage, std::vector<skGeom::TopoMeshEdge> a,
                            std::vector<skGeom::TopoMeshEdge> b);
    bool bridgeFacesToFaces(skVom::SubdivControlCage& cage, std::vector<skGeom::TopoMeshFace> a,
                            std::vector<skGeom::TopoMeshFace> b);
    /// The faces of the last bridge that succeeded, ring after ring from side A.
    const std::vector<int>& newFaceIds() const;

    /// The shortest pairing of two sides, on one cage or two, whatever the settings. Nothing changes.
    SubdivBridgeAlignmentInfo getAlignmentInfo(const std::array<skVom::SubdivControlCage*, 2>& cages,
                                               const std::array<std::vector<skGeom::TopoMeshEdge>, 2>& edges);
    SubdivBridgeAlignmentInfo getAlignmentInfo(const std::array<skVom::SubdivControlCage*, 2>& cages,
                                               const std::array<std::vector<skGeom::TopoMeshFace>, 2>& faces);

private:
    sk::Holder<SubdivBridgeImpl> mImpl;
};

}  // namespace skVek
