// Stand-ins for the handlers of runButton ("按钮1") and showResultsButton ("按钮6"): the advice
// run and the results display bring the real RunAdvice and ShowResults and replace this file.

#include "app/MainWindow.h"

void RunAdvice() {}

void ShowResults() {}
