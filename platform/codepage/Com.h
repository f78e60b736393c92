#pragma once

// Our stand-ins for COM's per-thread initialisation. The text stream (TextStream.h) needs no
// apartment, so there is nothing to set up; the calls keep their place in the callers'
// order of steps.

using HRESULT = long;

inline constexpr HRESULT S_OK = 0;

// Always S_OK. `reserved` must be null, as on Windows; it is not read.
HRESULT CoInitialize(void* reserved);

// Does nothing.
void CoUninitialize();
