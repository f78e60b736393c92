/*
 * Forwards the engine's output to the main window's edit boxes through the global mainControls,
 * which BindMainWindow must have filled before a run.
 */
#include "app/MainWindowAreas.h"

#include "app/MainWindow.h"

void MainWindowAreas::AppendWaiting(const Text& line) { mainControls.waitingArea.AppendText(line); }

void MainWindowAreas::AppendPrice(const Text& line) { mainControls.priceArea.AppendText(line); }

void MainWindowAreas::AppendAdvice(const Text& line) { mainControls.adviceBuffer.AppendText(line); }

void MainWindowAreas::SetPriceFontSize(int points) { mainControls.priceArea.SetFontSize(points); }
