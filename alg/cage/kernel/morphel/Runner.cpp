#include "morphel/Runner.h"

namespace morphel {

Outcome refuse(RefTracker& scope, std::uint8_t code) {
    scope.end();
    return Outcome(code);
}

Outcome runInScope(RefTracker& scope, const std::function<Outcome()>& body) {
    Outcome result;
    try {
        result = body();
    } catch (const Outcome& thrown) {
        scope.clear();
        result = thrown;
    } catch (...) {
        scope.clear();
        scope.end();
        throw;
    }
    scope.end();
    return result;
}

Outcome runEdit(SurfaceEdit& edit, const EditStep& step, RunOptions options) {
    const Surface edited = edit.refresh(options.lockOption);
    Outcome outcome(step(edit));
    edit.finishAppend(outcome, *edit.tracker, edited, options.prepareForDocument);
    return outcome;
}

Outcome runOnSurface(Surface& surface, RefTracker& scope, const EditStep& step, RunOptions options) {
    scope.trackSurface(&surface);
    return runInScope(scope, [&] {
        scope.checkTrackedRefsForChain(surface);
        SurfaceEdit edit(surface, &scope);
        return runEdit(edit, step, options);
    });
}

Outcome runOnRefs(RefArray refs, std::initializer_list<TopoType> allowed, RefTracker& scope, const RunStep& step,
                  RunOptions options) {
    return runInScope(scope, [&] {
        scope.checkTrackedRefsForRefArray(refs);
        Outcome result(Outcome::kNothingDone);
        const SortedRefView<> view(refs);
        for (ChainRun run = view.begin(); run != view.end(); view.nextLiveChainRun(run)) {
            SurfaceEdit edit(run.chain(), &scope);
            edit.checkChainRun(run, allowed);
            result.merge(runEdit(
                edit, [&](SurfaceEdit& writable) { return step(writable, run); }, options));
        }
        return result;
    });
}

Outcome queryRefs(RefArray refs, std::initializer_list<TopoType> allowed,
                  const std::function<std::uint8_t(const SurfaceLock& lock, ChainRun run)>& query) {
    try {
        Outcome result(Outcome::kNothingDone);
        const SortedRefView<> view(refs);
        for (ChainRun run = view.begin(); run != view.end(); view.nextLiveChainRun(run)) {
            const SurfaceLock lock(run.chain());
            lock.checkChainRun(run, allowed);
            result.merge(Outcome(query(lock, run)));
        }
        return result;
    } catch (const Outcome& thrown) {
        return thrown;
    }
}

}  // namespace morphel
