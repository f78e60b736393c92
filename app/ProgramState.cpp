/*
 * Defines the single owning pointer through which the program's shared state is reached.
 */
#include "app/ProgramState.h"

std::unique_ptr<ProgramState> programState;
