#pragma once

// The application's long-lived objects and named state. CreateGlobalObjects makes them, in
// the order of the members; ReleaseGlobals releases them at exit. The handlers use them in
// between, so they are there whenever a window of the program is open.

#include <memory>
#include <vector>

#include "platform/codepage/TextTypes.h"

struct ProgramState {
    std::vector<Text> waitingLines;  // waitingArea cut into its lines, by CountWaitingLines
    int waitingCount = 0;            // the number of those lines
};

// Null before CreateGlobalObjects and after ReleaseGlobals.
extern std::unique_ptr<ProgramState> programState;
