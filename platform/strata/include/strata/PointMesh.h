#pragma once

#include <plinth/Range.h>
#include <plinth/Reference.h>
#include <strata/BitVector.h>
#include <strata/export.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace skGeom {

/// A fixed number of floats for each vertex of a mesh.
class MeshAttributes {
public:
    MeshAttributes(int count, int components) : mComponents(components) { resize(count); }

    int components() const { return mComponents; }
    float* asFloat() { return mValues.data(); }
    const float* asFloat() const { return mValues.data(); }

private:
    friend class PointMesh;
    void resize(int count) { mValues.resize(static_cast<std::size_t>(count) * mComponents); }

    int mComponents;
    std::vector<float> mValues;
};

/// Vertices (x, y, z floats) with named attributes. Absent arrays read as null; new entries are zero.
/// A mesh may be held by `sk::Reference`, by a raw pointer or by value; copies are deep.
class STRATA_EXPORT PointMesh : public sk::ReferenceCount {
public:
    static constexpr const char* NormalsName = "normals";  ///< 3 floats a vertex
    static constexpr const char* UVsName = "uvs";          ///< 2 floats a vertex
    static constexpr const char* ColorsName = "colors";    ///< 4 floats a vertex
    using AttributeMap = std::map<std::string, MeshAttributes, std::less<>>;

    PointMesh() = default;
    /// Copies the arrays that are given. Without `vertices` all points are the origin.
    explicit PointMesh(int numVertices, const float* vertices = nullptr, const float* normals = nullptr,
                       const float* uvs = nullptr, const float* colors = nullptr);

    int getNumVertices() const { return static_cast<int>(mVertices.size() / 3); }
    float* getVertices() { return dataOrNull(mVertices); }
    const float* getVertices() const { return dataOrNull(mVertices); }
    /// Resizes the attributes too, and drops the vertex selection.
    void resizeVertexArray(int numVertices);

    MeshAttributes* getAttribute(std::string_view name);
    const MeshAttributes* getAttribute(std::string_view name) const;
    /// The attribute of that name, made if it is missing or has another width. It keeps its address until deleted.
    MeshAttributes* createAttribute(std::string_view name, int components);
    void deleteAttribute(std::string_view name);
    const AttributeMap& getAttributes() const { return mAttributes; }

    float* getNormals() { return floatsOf(getAttribute(NormalsName)); }
    const float* getNormals() const { return floatsOf(getAttribute(NormalsName)); }
    float* allocNormalArray() { return createAttribute(NormalsName, 3)->asFloat(); }
    void deleteNormals() { deleteAttribute(NormalsName); }

    float* getUVs() { return floatsOf(getAttribute(UVsName)); }
    const float* getUVs() const { return floatsOf(getAttribute(UVsName)); }
    float* allocUVArray() { return createAttribute(UVsName, 2)->asFloat(); }
    void deleteUVs() { deleteAttribute(UVsName); }

    /// The parameter domain that the UVs come from; empty until set.
    const skLinear::Range2d& getUVRange() const { return mUVRange; }
    void setUVRange(const skLinear::Range2d& range) { mUVRange = range; }

    /// Empty until somebody sizes it.
    BitVector& getSelectedVertices() { return mSelectedVertices; }
    const BitVector& getSelectedVertices() const { return mSelectedVertices; }

    /// Tells every `MeshCache` that the geometry was changed through the raw arrays.
    /// Resizing, assignment and the mesh operations do so themselves.
    void modified() { mIdentity = Identity(); }
    /// Expires when this mesh is modified or deleted.
    std::weak_ptr<const void> identity() const { return mIdentity.token; }

protected:
    template <class Vector>
    static auto dataOrNull(Vector& values) -> decltype(values.data()) {
        return values.empty() ? nullptr : values.data();
    }

private:
    /// Never passes from one mesh to another.
    struct Identity {
        Identity() = default;
        Identity(const Identity&) {}
        Identity& operator=(const Identity&) {
            token = std::make_shared<char>();
            return *this;
        }
        std::shared_ptr<const void> token = std::make_shared<char>();
    };

    template <class Attributes>
    static auto floatsOf(Attributes* attributes) -> decltype(attributes->asFloat()) {
        return attributes ? attributes->asFloat() : nullptr;
    }

    std::vector<float> mVertices;
    AttributeMap mAttributes;
    skLinear::Range2d mUVRange;
    BitVector mSelectedVertices;
    Identity mIdentity;
};

/// Entry `index` of an array of x, y, z floats.
inline skLinear::Point pointAt(const float* xyz, int index) {
    return skLinear::Point(xyz + 3 * static_cast<std::size_t>(index));
}

/// Entry `index` of an array of x, y, z floats.
inline skLinear::Vector vectorAt(const float* xyz, int index) { return skLinear::Vector(pointAt(xyz, index)); }

/// Writes a point or vector to entry `index` of an array of x, y, z floats.
inline void storeAt(float* xyz, int index, const skLinear::Coordinates<double, 3>& value) {
    value.copyTo(xyz + 3 * static_cast<std::size_t>(index));
}

}  // namespace skGeom
