#pragma once

// While an advice run or a results phase lasts, its pauses keep dispatching window messages,
// so the user's clicks reach MainWindow's handlers in the middle of it. The clicks that would
// start another run or results phase, or change the areas or the ticks the run walks, are
// held off: they do nothing until the phase has returned.

#include <functional>

// Marks a run or results phase for its lifetime; phases may nest (the results phase of a
// run). The outermost one remembers the ticks of instrumentList as it found them.
class RunPhase {
  public:
    RunPhase();
    ~RunPhase();
    RunPhase(const RunPhase&) = delete;
    RunPhase& operator=(const RunPhase&) = delete;
};

// True while a RunPhase lives.
[[nodiscard]] bool RunPhaseActive();

// The click handler to bind: `handler` between phases, nothing during one.
[[nodiscard]] std::function<void()> HeldOffDuringRun(std::function<void()> handler);

// The tick handler to bind to instrumentList: `handler` between phases; during one, the
// user's tick or untick is undone (the ticks are put back as the phase found them).
[[nodiscard]] std::function<void()> TicksHeldDuringRun(std::function<void()> handler);
