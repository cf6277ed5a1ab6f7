/*
 * Stores vertices as packed triples, with normals, texture coordinates and colours kept as named
 * attributes beside them. Construction and resizing give an attribute one entry per vertex, so
 * code that changes the vertex count must go through the resize.
 */
#include <strata/PointMesh.h>

#include <algorithm>

namespace skGeom {

PointMesh::PointMesh(int numVertices, const float* vertices, const float* normals, const float* uvs,
                     const float* colors)
    : mVertices(3 * static_cast<std::size_t>(std::max(numVertices, 0))) {
    // Without a source array the vertices stay at zero, and a missing normal, UV or colour array
    // creates no attribute.
    if (vertices) std::copy_n(vertices, mVertices.size(), mVertices.begin());
    const auto adopt = [this](const char* name, int components, const float* values) {
        if (values)
            std::copy_n(values, mVertices.size() / 3 * components, createAttribute(name, components)->asFloat());
    };
    adopt(NormalsName, 3, normals);
    adopt(UVsName, 2, uvs);
    adopt(ColorsName, 4, colors);
}

void PointMesh::resizeVertexArray(int numVertices) {
    numVertices = std::max(numVertices, 0);
    mVertices.resize(3 * static_cast<std::size_t>(numVertices));
    for (auto& [name, attribute] : mAttributes) attribute.resize(numVertices);
    mSelectedVertices = {};
    modified();
}

MeshAttributes* PointMesh::getAttribute(std::string_view name) {
    const auto found = mAttributes.find(name);
    return found == mAttributes.end() ? nullptr : &found->second;
}

const MeshAttributes* PointMesh::getAttribute(std::string_view name) const {
    // The cast is sound because the lookup changes nothing, and the result is const again.
    return const_cast<PointMesh*>(this)->getAttribute(name);
}

MeshAttributes* PointMesh::createAttribute(std::string_view name, int components) {
    // An attribute of the same width is returned with its values kept; one of another width is
    // replaced and its values are lost.
    if (MeshAttributes* present = getAttribute(name); present && present->components() == components) return present;
    return &mAttributes.insert_or_assign(std::string(name), MeshAttributes(getNumVertices(), components)).first->second;
}

void PointMesh::deleteAttribute(std::string_view name) { mAttributes.erase(std::string(name)); }

}  // namespace skGeom
