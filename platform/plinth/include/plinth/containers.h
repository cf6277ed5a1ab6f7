#pragma once

// The containers of the exported signatures are the standard ones.

#include <list>
#include <set>
#include <utility>
#include <vector>

namespace sk {

using std::list;
using std::pair;
using std::set;
using std::vector;

}  // namespace sk
