/*
 * Keeps a count of the live phases and a snapshot of the ticks, which the wrapped handlers consult
 * when they are called, not when they are bound. The state is plain and unlocked, so phases and
 * handlers must share one thread.
 */
#include "app/RunHold.h"

#include <utility>
#include <vector>

#include "app/MainWindow.h"

namespace {

int activePhases = 0;
std::vector<bool> ticksAtStart;

}  // namespace

RunPhase::RunPhase() {
    // The count rises even for a nested phase, but only the step from 0 to 1 takes a snapshot.
    if (activePhases++ > 0) return;
    const Control& list = mainControls.instrumentList;
    ticksAtStart.assign(static_cast<std::size_t>(list.CheckListCount()), false);
    for (std::size_t i = 0; i < ticksAtStart.size(); ++i)
        ticksAtStart[i] = list.IsItemChecked(static_cast<int>(i));
}

RunPhase::~RunPhase() {
    if (--activePhases == 0) ticksAtStart.clear();
}

bool RunPhaseActive() { return activePhases > 0; }

std::function<void()> HeldOffDuringRun(std::function<void()> handler) {
    return [handler = std::move(handler)] {
        if (!RunPhaseActive()) handler();
    };
}

std::function<void()> TicksHeldDuringRun(std::function<void()> handler) {
    return [handler = std::move(handler)] {
        if (!RunPhaseActive()) {
            handler();
            return;
        }
        // SetItemChecked raises no tick event, so this does not come back here.
        for (std::size_t i = 0; i < ticksAtStart.size(); ++i)
            mainControls.instrumentList.SetItemChecked(static_cast<int>(i), ticksAtStart[i]);
    };
}
