#pragma once

// The kernel's records with the procedures that build, evaluate and edit them.

#include <nk/build.h>
#include <nk/build_topology.h>
#include <nk/curve_edit.h>
#include <nk/eval.h>
#include <nk/knots.h>
#include <nk/nodes.h>
#include <nk/objects.h>
#include <nk/records.h>
#include <nk/ring.h>
#include <nk/spline_edit.h>
#include <nk/surface_edit.h>
#include <nk/tolerances.h>
#include <nk/vector_ops.h>
