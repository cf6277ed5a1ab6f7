#pragma once

#include <array>
#include <limits>
#include <vector>

#include "store/PersistentArray.h"
#include "store/Vec3.h"

namespace morphels {

/// The points of a mesh by vertex, with boxes round runs of them for searching by place. Vertices that are made one
/// after another tend to lie together; where they do not, a search slows down to a pass over all.
class Points {
public:
    Vec3 operator[](std::uint32_t vert) const { return points_[vert]; }
    /// The boxes only grow.
    void set(std::uint32_t vert, const Vec3& point);
    /// Makes the boxes tight again, by a pass over all points.
    void refit();

    /// The indices, in ascending order, whose point is at most `reach` away. Their vertices may be gone.
    std::vector<std::uint32_t> within(const Vec3& centre, double reach) const;

    template <class Visit>
    void forEachDifference(const Points& other, Visit visit) const {
        points_.forEachDifference(other.points_, visit);
    }

private:
    struct Box {
        static constexpr double kFar = std::numeric_limits<double>::infinity();

        bool reaches(const Vec3& point, double reach) const;

        Vec3 low{kFar, kFar, kFar};
        Vec3 high{-kFar, -kFar, -kFar};
    };

    void enclose(std::uint32_t vert, const Vec3& point);

    PersistentArray<Vec3> points_;
    /// The boxes round runs of points, and those round runs of these.
    std::array<PersistentArray<Box>, 2> boxes_;
    std::uint32_t end_ = 0;
};

}  // namespace morphels
