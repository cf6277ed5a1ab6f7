#pragma once

#include "intersect/surfaces/Strand.h"

#include <functional>

namespace nk::ssi {

/// Follows one kind of curve over a pair of surfaces until it closes, leaves a domain or meets a known strand.
class Marcher {
public:
    /// One of the pair's solvers.
    using Solver = std::function<std::optional<Node>(const UvPair& guess, const Gate* gate)>;

    /// A `contact` goes on as long as the gap is within the tolerance, and may stray as far over a boundary that it
    /// runs along.
    Marcher(const SurfacePair& pair, const Strands& known, Solver solver, bool contact)
        : mPair(pair), mKnown(known), mSolver(std::move(solver)), mContact(contact) {}

    bool isContact() const { return mContact; }
    /// The node lies on the curve proper: inside both domains, and with a gap within the tolerance.
    bool admits(const Node& node) const;
    /// The nodes of the curve through an admitted seed; nothing when they are too many.
    std::optional<std::vector<Node>> trace(const Node& seed) const;

private:
    enum class Outcome { kEnded, kClosed, kExhausted };

    Outcome march(std::vector<Node>& nodes) const;
    double longestStep(const Node& from) const;
    std::optional<Node> advance(const Node& from, double step) const;
    Node lastAdmitted(const Node& from, double step) const;
    std::optional<double> errorOf(const Node& from, const Node& to) const;
    bool closes(const Node& from, const Node& start, double step) const;
    bool retraces(const Node& from, const Node& to) const;
    Node snapped(Node node) const;

    const SurfacePair& mPair;
    const Strands& mKnown;
    Solver mSolver;
    bool mContact;
};

}  // namespace nk::ssi
