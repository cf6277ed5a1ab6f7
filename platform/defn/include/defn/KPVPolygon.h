#pragma once

#include <plinth/containers.h>
#include <strata/CompactMesh.h>
#include <strata/MeshModification.h>

#include <functional>

/// The vertex attributes that a renderer looks for.
namespace skRen {

inline constexpr const char* MeshAttrChordalUVs = "chordalUVs";  ///< 2 floats a vertex
inline constexpr const char* MeshAttrUTangents = "uTangents";    ///< 3 floats a vertex
inline constexpr const char* MeshAttrVTangents = "vTangents";    ///< 3 floats a vertex

}  // namespace skRen

/// One tessellated piece: a mesh and its vertex attributes. An absent attribute reads as null.
class KPVPolygonData {
public:
    using Observer = std::function<void(const skGeom::MeshModification&)>;

    /// `mesh` is not null. With `ownsMesh` it was made with `new`, and the data holds a reference to it.
    KPVPolygonData(skGeom::CompactMesh* mesh, bool ownsMesh) : mMesh(mesh), mOwned(ownsMesh ? mesh : nullptr) {}

    skGeom::CompactMesh* getMesh() const { return mMesh; }
    int numVertices() const { return mMesh->getNumVertices(); }

    skGeom::MeshAttributes* getUVs() const { return mMesh->getAttribute(skGeom::PointMesh::UVsName); }
    skGeom::MeshAttributes* getChordalUVs() const { return mMesh->getAttribute(skRen::MeshAttrChordalUVs); }
    skGeom::MeshAttributes* getUTangents() const { return mMesh->getAttribute(skRen::MeshAttrUTangents); }
    skGeom::MeshAttributes* getVTangents() const { return mMesh->getAttribute(skRen::MeshAttrVTangents); }
    skGeom::MeshAttributes* createChordalUVs() { return mMesh->createAttribute(skRen::MeshAttrChordalUVs, 2); }
    skGeom::MeshAttributes* createUTangents() { return mMesh->createAttribute(skRen::MeshAttrUTangents, 3); }
    skGeom::MeshAttributes* createVTangents() { return mMesh->createAttribute(skRen::MeshAttrVTangents, 3); }

    void addObserver(Observer observer) { mObservers.push_back(std::move(observer)); }
    void sendMeshModified(const skGeom::MeshModification& modification) const {
        for (const Observer& observer : mObservers) observer(modification);
    }

private:
    skGeom::CompactMesh* mMesh;
    sk::Reference<skGeom::CompactMesh> mOwned;
    std::vector<Observer> mObservers;
};

/// The pieces of one tessellated object.
class KPVPolygon : public sk::ReferenceCount {
public:
    /// Adopts the pieces, which were made with `new`.
    explicit KPVPolygon(const sk::list<KPVPolygonData*>& pieces) : mPieces(pieces.begin(), pieces.end()) {}
    KPVPolygon(const KPVPolygon&) = delete;
    KPVPolygon& operator=(const KPVPolygon&) = delete;

    int numPieces() const { return static_cast<int>(mPieces.size()); }
    /// Null when there is no such piece.
    KPVPolygonData* getPolygonData(int piece = 0) const {
        return piece >= 0 && piece < numPieces() ? mPieces[piece].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<KPVPolygonData>> mPieces;
};
