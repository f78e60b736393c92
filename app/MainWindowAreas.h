#pragma once

// The advice engine's three append-only areas and the price area's font, on MainWindow's edit
// boxes: waiting lines into waitingArea ("编辑框1"), price lines into priceArea ("编辑框3"),
// suggestion lines into adviceBuffer ("编辑框5"). Lines are GBK and end with CR LF. Writes
// to a closed MainWindow go nowhere.

#include "app/AdviceEngine.h"
#include "platform/codepage/TextTypes.h"

class MainWindowAreas : public AdviceAreas {
  public:
    void AppendWaiting(const Text& line) override;
    void AppendPrice(const Text& line) override;
    void AppendAdvice(const Text& line) override;
    void SetPriceFontSize(int points) override;
};
