/*
 * Reads models from text files and turns them into face records for the kernel. Tokens are
 * separated by white space and read strictly in order; a wrong keyword, a bad number or an early
 * end throws. The faces come from one file and the known figures from a second, and both meet in
 * one model value, from which fresh records can be made repeatedly. `disturbed` yields a moved
 * copy for which the same figures must hold.
 */
#include "RealModels.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fixtures {
namespace {

std::filesystem::path modelFolder() {
    const char* data = std::getenv("QUILLORY_DATA");
    return data ? std::filesystem::path(data) / "models" : std::filesystem::path();
}

template <class T>
T read(std::istream& in) {
    T value{};
    if (!(in >> value)) throw std::runtime_error("a model file ends early or holds a bad number");
    return value;
}

// Returns the stream, so that a read can wrap the call and take the value right after the keyword.
std::istream& after(const char* keyword, std::istream& in) {
    if (read<std::string>(in) != keyword) throw std::runtime_error(std::string("a model file lacks ") + keyword);
    return in;
}

// With `dim` 2 just x and y are read, and z keeps its default.
nk::Vec3 readPoint(std::istream& in, int dim = 3) {
    nk::Vec3 point;
    for (int k = 0; k < dim; ++k) point[k] = read<double>(in);
    return point;
}

nk::Basis readBasis(std::istream& in, int degree, int count) {
    // The file gives the full knot vector: a cubic with 7 control points has 11 knots.
    nk::Basis basis{degree, std::vector<double>(count + degree + 1)};
    for (double& knot : basis.knots) knot = read<double>(in);
    return basis;
}

struct Net {
    std::vector<nk::Vec3> points;
    std::vector<double> weights;  ///< Empty when all are 1.
};

Net readNet(std::istream& in, int count, int dim) {
    Net net;
    for (int k = 0; k < count; ++k) {
        net.points.push_back(readPoint(in, dim));
        net.weights.push_back(read<double>(in));
    }
    // Weights that are all exactly 1 are dropped, so the shape is built as a polynomial one rather
    // than a rational one.
    if (std::count(net.weights.begin(), net.weights.end(), 1.0) == count) net.weights.clear();
    return net;
}

nk::Spline readCurve(std::istream& in) {
    const int degree = read<int>(after("curve", in));
    const int count = read<int>(in);
    const nk::Basis basis = readBasis(after("knots", in), degree, count);
    const Net net = readNet(in, count, 2);
    return nk::Spline(basis, net.points, net.weights, 2);
}

nk::Surface readSurface(std::istream& in) {
    const int degreeU = read<int>(after("surface", in));
    const int degreeV = read<int>(in);
    const int countU = read<int>(in);
    const int countV = read<int>(in);
    const nk::Basis u = readBasis(after("uknots", in), degreeU, countU);
    const nk::Basis v = readBasis(after("vknots", in), degreeV, countV);
    // The points go to the surface in the order of the file, so that must be the order its
    // constructor takes.
    const Net net = readNet(in, countU * countV, 3);
    return nk::Surface(u, v, net.points, net.weights);
}

ModelFace readFace(std::istream& in) {
    ModelFace face;
    face.reversed = read<int>(after("face", in));
    face.area = read<double>(in);
    face.surface = readSurface(in);
    face.loops.resize(read<int>(after("loops", in)));
    for (Loop& loop : face.loops) {
        loop.resize(read<int>(after("loop", in)));
        for (nk::Spline& curve : loop) curve = readCurve(in);
    }
    return face;
}

/// Every figure is checked, so one of a kind that is not known here is an error.
void readFigure(std::istream& in, RealModel& model) {
    std::string kind;
    // A blank line holds no figure and is passed over.
    if (!(in >> kind)) return;
    if (kind == "diagonal") {
        model.diagonal = read<double>(in);
    } else if (kind == "area") {
        model.area = read<double>(in);
    } else if (kind == "volume") {
        model.volume = read<double>(in);
    } else if (kind == "shell") {
        const std::string shell = read<std::string>(in);
        if (shell != "closed" && shell != "open") throw std::runtime_error("a shell is neither closed nor open");
        model.closed = shell == "closed";
    } else if (kind == "ray") {
        // Braces evaluate their members from left to right, so origin, direction and distance are
        // read in file order. The arguments of an ordinary call would carry no such promise.
        model.rays.push_back({readPoint(in), readPoint(in), read<double>(in)});
    } else if (kind == "section") {
        const std::string axis = read<std::string>(in);
        if (axis != "x" && axis != "y" && axis != "z") throw std::runtime_error("a section has no axis");
        nk::Vec3 normal;
        // The letter becomes an index: 'y' - 'x' is 1, which gives the normal (0, 1, 0).
        normal[axis[0] - 'x'] = 1;
        model.sections.push_back({normal, read<double>(in), read<double>(in)});
    } else {
        throw std::runtime_error("a figure of an unknown kind: " + kind);
    }
}

}  // namespace

std::vector<nk::Owned<nk_face>> RealModel::looseFaces() const {
    std::vector<nk::Owned<nk_face>> records;
    // The tolerance scales with the model, so `diagonal` must have been read or set first; left at
    // 0, it makes the tolerance 0.
    for (const ModelFace& face : faces) records.push_back(trimmedFace(face.surface, face.loops, 1e-6 * diagonal));
    return records;
}

RealModel disturbed(RealModel model) {
    // The fixed seed gives the same order on each run with the same standard library.
    std::shuffle(model.faces.begin(), model.faces.end(), std::mt19937(7));
    // These axes are orthonormal: 4 + 9 + 36 = 49, and 6 - 18 + 12 = 0. As z is their cross
    // product, the map turns without mirroring, so areas, volumes and `reversed` still hold. The
    // shift has length 1000, since 360000 + 230400 + 409600 is a million.
    const nk::Vec3 x = nk::Vec3{2, 3, 6} / 7, y = nk::Vec3{3, -6, 2} / 7, z = cross(x, y), away{600, -480, 640};
    const auto turned = [&](const nk::Vec3& v) { return v.x * x + v.y * y + v.z * z; };
    for (ModelFace& face : model.faces) {
        // Moving the control points moves the surface, while its parameters stay the same, so the
        // loops need no change.
        for (int j = 0; j < face.surface.v.count(); ++j)
            for (int i = 0; i < face.surface.u.count(); ++i)
                face.surface.setCv(i, j, turned(face.surface.cv(i, j)) + away);
    }
    for (RealModel::Section& section : model.sections) {
        section.normal = turned(section.normal);
        // The offset grows by the shift along the normal, which must already be turned. The plane
        // x = 10 gets the normal (2, 3, 6) / 7 and moves by 3600 / 7, to about 524.3.
        section.at += dot(section.normal, away);
    }
    for (RealModel::Ray& ray : model.rays) {
        ray.origin = turned(ray.origin) + away;
        // A direction is turned but not shifted, and the distance to the hit stays as it was.
        ray.direction = turned(ray.direction);
    }
    model.name += ", disturbed";
    return model;
}

std::vector<std::string> realModelNames() {
    std::vector<std::string> names;
    // With an error code the iterator comes back empty for a missing folder instead of throwing.
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(modelFolder(), missing))
        if (entry.path().extension() == ".faces") names.push_back(entry.path().stem().string());
    // A directory is listed in no particular order, so sorting keeps the names stable.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<RealModel> readRealModel(const std::string& name) {
    std::ifstream faces(modelFolder() / (name + ".faces"));
    if (!faces) return std::nullopt;
    RealModel model;
    model.name = name;
    model.faces.resize(read<int>(after("faces", faces)));
    for (ModelFace& face : model.faces) face = readFace(faces);

    std::ifstream figures(modelFolder() / (name + ".expect"));
    // Each figure is parsed from its own line, so a short line throws rather than taking numbers
    // from the next. If the file of figures is absent the loop does not run and the figures keep
    // their defaults.
    for (std::string text; std::getline(figures, text);) {
        std::istringstream line(text);
        readFigure(line, model);
    }
    return model;
}

}  // namespace fixtures
