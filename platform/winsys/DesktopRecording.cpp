/*
 * Keeps live recordings as a chain through previous_, with active at its newest end, so recordings
 * are to end in reverse order of their making.
 */
#include "platform/winsys/DesktopRecording.h"

#include <utility>

namespace {

DesktopRecording* active = nullptr;

}  // namespace

DesktopRecording::DesktopRecording() : previous_(active) { active = this; }

DesktopRecording::~DesktopRecording() {
    if (active == this) active = previous_;
}

std::vector<DesktopCall> DesktopRecording::CallsOf(DesktopCall::Kind kind) const {
    std::vector<DesktopCall> found;
    for (const DesktopCall& call : calls_) {
        if (call.kind == kind) found.push_back(call);
    }
    return found;
}

void DesktopRecording::Record(DesktopCall call) {
    // Stored before the reaction runs, so Calls() already holds it there.
    calls_.push_back(call);
    // A copy, so that a reaction may replace itself.
    if (const auto reaction = reaction_) reaction(call);
}

DesktopRecording* ActiveDesktopRecording() { return active; }
