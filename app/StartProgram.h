#pragma once

// The program's entry and its start-up steps.

// Creates the long-lived objects, arranges their release, shows the release notes, switches
// on the visual style, sets the settings, opens MainWindow and runs the message loop until
// MainWindow is closed. Returns the exit code, 0; the globals are released by then.
[[nodiscard]] int StartProgram();

// Makes programState afresh: the long-lived objects in their order, the named state empty.
void CreateGlobalObjects();

// The release-notes box (before any window), the visual style, then the settings in the
// order webSiteUrl, serviceHost, programVersion, quoteServiceHost, quoteOriginSite.
void InitSettings();

// Releases what start-up and the handlers left: the long-lived objects, the named state, the
// settings and the handles of MainWindow.
void ReleaseGlobals();
