#pragma once

/// What a host asks of a tessellation. A limit that is not positive is none.
class KPVTessParams {
public:
    static constexpr int kAdaptive = 1;

    /// The host's own label for the kind of tessellation; no tessellator reads it.
    int getType() const { return mType; }
    void setType(int type) { mType = type; }

    /// The greatest distance between the mesh and the surface.
    double getTolerance() const { return mTolerance; }
    void setTolerance(double tolerance) { mTolerance = tolerance; }

    /// The greatest turn of the normal along one mesh edge, in degrees.
    double getNormalTolerance() const { return mNormalTolerance; }
    void setNormalTolerance(double degrees) { mNormalTolerance = degrees; }

    double getMaxEdgeLength() const { return mMaxEdgeLength; }
    void setMaxEdgeLength(double length) { mMaxEdgeLength = length; }

    /// The fewest strips that each direction of a surface is cut into.
    int getMinSubdivisions() const { return mMinSubdivisions; }
    void setMinSubdivisions(int count) { mMinSubdivisions = count; }

    /// The most pieces that one span is cut into.
    int getMaxSpanSubdivisions() const { return mMaxSpanSubdivisions; }
    void setMaxSpanSubdivisions(int count) { mMaxSpanSubdivisions = count; }

    /// A shell is tessellated in one piece.
    bool getTessellateShells() const { return mTessellateShells; }
    void setTessellateShells(bool inOnePiece) { mTessellateShells = inOnePiece; }

    /// Surfaces whose weights are all about 1 are treated as polynomial.
    bool getNonRationalGeometry() const { return mNonRationalGeometry; }
    void setNonRationalGeometry(bool nonRational) { mNonRationalGeometry = nonRational; }

    /// One face that fails makes the whole shell fail.
    bool getFailOnAny() const { return mFailOnAny; }
    void setFailOnAny(bool failOnAny) { mFailOnAny = failOnAny; }

private:
    int mType = kAdaptive;
    double mTolerance = 0.001;
    double mNormalTolerance = 0;
    double mMaxEdgeLength = 0;
    int mMinSubdivisions = 0;
    int mMaxSpanSubdivisions = 0;
    bool mTessellateShells = false;
    bool mNonRationalGeometry = false;
    bool mFailOnAny = false;
};
