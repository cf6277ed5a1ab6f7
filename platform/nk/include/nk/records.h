#pragma once

// The kernel's records. They are plain data: callers may write control points and knots and splice links by hand,
// so the kernel keeps no cache that such an edit could leave stale.
//
// A spline of degree m with n spans (empty spans counted) is a null-terminated chain of n + 2m - 1 nodes:
//
//     node  -(m-1) .. -1 |   0   ..   n    ..  n+m-1
//     role  head         | first     last      tail
//     cv    null         |  P0   ..   Pn   ..  P(n+m-1)
//
// Each node has one knot; the textbook vector's two outermost knots are not stored. The domain runs from the knot of
// `first` to that of `last`. Span i runs from node i to node i + 1 and uses the control points of nodes i to i + m.
// Equal consecutive knots share one heap double. A surface is the full grid of two such chains.

struct nk_boundary;
struct nk_face;
struct nk_shell;

/// The kinds of object that `nk_id_object` tells apart.
enum nk_object_id : int {
    NK_ID_SPLINE = 10,
    NK_ID_CURVE = 11,
    NK_ID_CURVE_LIST = 12,
    NK_ID_POINT_LIST = 13,
    NK_ID_POINT_ARRAY = 14,
    NK_ID_SURFACE = 20,
    NK_ID_SURFACE_LIST = 21,
    NK_ID_TRIM_EDGE = 25,
    NK_ID_BOUNDARY = 26,
    NK_ID_FACE = 27,
    NK_ID_SHELL = 28,
};

/// A periodic chain is not a ring: its last m control points are copies of the first m. The form says nothing about
/// the knots; it only makes parameters wrap.
enum nk_form : int { NK_FORM_UNKNOWN = -1, NK_OPEN = 0, NK_CLOSED = 1, NK_PERIODIC = 2 };

/// The values of a rational flag. The weight follows the coordinates, at index `dim`.
enum nk_rationality : int { NK_PREMULTIPLIED = -1, NK_POLYNOMIAL = 0, NK_RATIONAL = 1 };

enum nk_surface_type : int { NK_SURFACE_GENERAL = 0, NK_SURFACE_PLANAR = 1, NK_SURFACE_BEZIER = 103 };

/// The bits of `poleU` and `poleV`: the side at the lowest or highest value of that parameter is a single point.
enum nk_pole : int { NK_POLE_AT_START = 1, NK_POLE_AT_END = 2 };

/// The sides of a surface's domain, anticlockwise.
enum nk_side : int { NK_SIDE_VMIN = 0, NK_SIDE_UMAX = 1, NK_SIDE_VMAX = 2, NK_SIDE_UMIN = 3 };

enum nk_boundary_type : int { NK_UNCLASSIFIED = -1, NK_OUTER = 0, NK_INNER = 1 };

enum nk_pairing_mark : int { NK_MARK_TWIN = -2, NK_MARK_CUT = -1, NK_MARK_NONE = 0 };

/// The highest degree that the kernel builds or evaluates.
inline constexpr int NK_MAX_DEGREE = 31;

/// What every object begins with.
struct nk_ob {
    int id = 0;
};

/// The base of the records that hold an operation's results, and of every object whose id `nk_object_id` does not
/// list. `nk_delete` frees one by calling `destroy`.
struct nk_result : nk_ob {
    void (*destroy)(nk_result*) = nullptr;
};

/// An unpadded box, as `nk_box` last stored it.
struct nk_bounds {
    double min[3] = {};
    double max[3] = {};
    bool valid = false;
};

/// A control point has max(4, dim + 1) doubles; when slot 3 is spare it holds 1.
struct nk_cnode {
    nk_cnode* next = nullptr;
    nk_cnode* prev = nullptr;
    double* cv = nullptr;
    double* knot = nullptr;
};

/// All nodes of a grid column share the storage of `u`, all nodes of a row that of `v`.
struct nk_snode {
    nk_snode* nextU = nullptr;
    nk_snode* prevU = nullptr;
    nk_snode* nextV = nullptr;
    nk_snode* prevV = nullptr;
    double* cv = nullptr;
    double* u = nullptr;
    double* v = nullptr;
};

/// Here and in every other ring, the links of a lone member are null or name itself.
struct nk_spline : nk_ob {
    nk_spline* next = nullptr;
    nk_spline* prev = nullptr;
    int type = 0;
    int dim = 0;
    int degree = 0;
    int spans = 0;  ///< May be as low as 1 - degree; without a span, `last` is `first`.
    int rat = 0;
    int form = NK_OPEN;
    nk_cnode* first = nullptr;
    nk_cnode* last = nullptr;
    /// Null or any node of the chain. Evaluation searches from here and moves it; whoever frees nodes resets it.
    mutable nk_cnode* current = nullptr;
    nk_bounds box;
};

/// A ring of splines, each with its own parameter range.
struct nk_curve : nk_ob {
    int dim = 0;
    int count = 0;
    int form = NK_OPEN;
    nk_spline* first = nullptr;
    nk_spline* current = nullptr;  ///< The caller's scratch pointer; the kernel never follows it.
    nk_bounds box;
};

struct nk_surface : nk_ob {
    nk_surface* next = nullptr;
    nk_surface* prev = nullptr;
    int type = NK_SURFACE_GENERAL;
    int dim = 0;
    int degreeU = 0, degreeV = 0;
    int spansU = 0, spansV = 0;
    int ratU = 0, ratV = 0;  ///< The kernel sets both alike.
    int formU = NK_OPEN, formV = NK_OPEN;
    int poleU = 0, poleV = 0;
    nk_snode* first = nullptr;
    nk_snode* last = nullptr;
    mutable nk_snode* current = nullptr;  ///< As a spline's.
    nk_bounds box;
};

/// One edge of a boundary. Partners name each other and run in opposite directions.
struct nk_tedge : nk_ob {
    nk_tedge* next = nullptr;
    nk_tedge* prev = nullptr;
    nk_boundary* boundary = nullptr;
    nk_curve* curve = nullptr;  ///< Owned, in model space. Null at a pole, or when the partner's is borrowed.
    double tolerance = 0;
    int reversed = 0;  ///< The model curve, own or borrowed, runs against this edge.
    int mark = NK_MARK_NONE;
    nk_curve* pcurve = nullptr;  ///< Owned, in (u, v); always runs with the edge.
    int prepared = 0;
    double pcurveTolerance = 0;
    nk_tedge* partner = nullptr;
};

/// A ring of edges with the face on its left.
struct nk_boundary : nk_ob {
    nk_boundary* next = nullptr;
    nk_boundary* prev = nullptr;
    nk_face* face = nullptr;
    int type = NK_OUTER;
    nk_tedge* first = nullptr;
    nk_bounds box;  ///< In (u, v).
};

/// A trimmed surface. Its normal is Su x Sv. Faces of one ring may share a surface.
struct nk_face : nk_ob {
    nk_face* next = nullptr;
    nk_face* prev = nullptr;
    nk_shell* shell = nullptr;
    nk_surface* surface = nullptr;
    nk_boundary* first = nullptr;
    nk_bounds box;
    /// Given by `nk_bld_face`, and never to two faces of one process: unlike an address, which a deleted face
    /// hands on to the next one built, it names this face alone.
    unsigned long long serial = 0;
};

struct nk_shell : nk_ob {
    nk_shell* next = nullptr;
    nk_shell* prev = nullptr;
    int type = 0;
    int closed = 0;
    nk_face* first = nullptr;
    nk_bounds box;
};

/// An entry of a curve list, which is a ring. It owns its curve.
struct nk_crvs {
    nk_crvs* next = nullptr;
    nk_crvs* prev = nullptr;
    nk_curve* curve = nullptr;
};

struct nk_crvs_list : nk_ob {
    int count = 0;
    nk_crvs* first = nullptr;
};

/// An entry of a surface list, which is a ring. It owns its surface.
struct nk_srfs {
    nk_srfs* next = nullptr;
    nk_srfs* prev = nullptr;
    nk_surface* surface = nullptr;
};

struct nk_srfs_list : nk_ob {
    int count = 0;
    nk_srfs* first = nullptr;
};

/// A null-terminated chain of points; the nodes have no knots.
struct nk_cp_list : nk_ob {
    int dim = 0;
    int count = 0;
    nk_cnode* first = nullptr;
};

/// A grid of points without knots: `nextU` leads to the next row, `nextV` to the next column.
struct nk_sp_array : nk_ob {
    int dim = 0;
    int rows = 0;
    int columns = 0;
    nk_snode* first = nullptr;
};
