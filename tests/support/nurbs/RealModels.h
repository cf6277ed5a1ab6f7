#pragma once

// The models of `$QUILLORY_DATA/models`: loose trimmed faces in NAME.faces, and their known figures in NAME.expect.

#include <optional>
#include <string>

#include "FaceFixtures.h"

namespace fixtures {

struct ModelFace {
    nk::Surface surface;
    std::vector<Loop> loops;
    bool reversed = false;  ///< The outward normal is -(Su x Sv).
    double area = 0;
};

struct RealModel {
    /// The plane normal . x = at.
    struct Section {
        nk::Vec3 normal;
        double at = 0;
        double length = 0;
    };
    struct Ray {
        nk::Vec3 origin, direction;
        double distance = 0;  ///< -1 for a miss.
    };

    std::string name;
    std::vector<ModelFace> faces;
    double diagonal = 0;
    std::optional<double> area, volume;
    std::optional<bool> closed;
    std::vector<Section> sections;
    std::vector<Ray> rays;

    /// New lone faces without partners, their model curves within a millionth of the diagonal.
    std::vector<nk::Owned<nk_face>> looseFaces() const;
    nk::Owned<nk_shell> looseShell() const { return shellOf(looseFaces()); }
};

inline constexpr const char* kNoRealModels = "QUILLORY_DATA does not name a folder with models";

/// The same part with its faces in another order, turned and moved 1000 away, and its sections and rays with it.
RealModel disturbed(RealModel model);

/// Sorted; empty without the folder.
std::vector<std::string> realModelNames();
/// Nothing when the model is missing; a malformed file throws.
std::optional<RealModel> readRealModel(const std::string& name);

}  // namespace fixtures
