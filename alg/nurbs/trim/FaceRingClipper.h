#pragma once

// What a section by many planes keeps of each face between its planes.

#include <nk/records.h>

#include <memory>

/// The boundaries of a ring of faces, read as they are needed and kept to clip many (u, v) curves of the first face's
/// surface as `MO_cos_clip_to_face` does in mode 2 without a second curve. The faces, their surfaces and their edges
/// must outlive the clipper and stay as they were; a clipper is used on one thread at a time.
class FaceRingClipper {
public:
    explicit FaceRingClipper(nk_face* faces);
    FaceRingClipper(FaceRingClipper&&) noexcept;
    FaceRingClipper& operator=(FaceRingClipper&&) noexcept;
    ~FaceRingClipper();

    /// Leaves `curve` with just its pieces inside the faces.
    void clip(nk_curve* curve, const nk_surface* surface) const;

private:
    struct Ring;
    std::unique_ptr<Ring> mRing;
};
