#pragma once

// Layouts for the window layer's own tests: "TestWindow" (one control of each kind, a timer
// and a menu) and "TestDialog" (a small window with one label).
void RegisterTestLayouts();
