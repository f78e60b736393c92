#pragma once

// The application's long-lived objects and named state. CreateGlobalObjects makes them, in
// the order of the members; ReleaseGlobals releases them at exit. The handlers use them in
// between, so they are there whenever a window of the program is open.

#include <memory>
#include <vector>

#include "app/AdviceEngine.h"
#include "app/Quote.h"
#include "platform/codepage/TextTypes.h"
#include "toolkit/JsonDocument.h"
#include "toolkit/KeyValueList.h"

struct ProgramState {
    // The long-lived objects, in the order they are made.
    JsonDocument lastAnswer;         // every answer of FetchQuote, parsed
    KeyValueList requestHeaders;     // FetchQuote's one pair ("User-Agent", the browser agent)
    std::vector<Text> waitingLines;  // waitingArea cut into its lines, by CountWaitingLines
    int waitingCount = 0;            // the number of those lines

    // The last request of FetchQuote and what it gave; each request overwrites them.
    Text requestUrl;         // the address of the next FetchQuote
    Text originHeaderLine;   // "Origin: " + quoteOriginSite
    Text requestHeaderText;  // the header block handed to HttpRequest
    Bytes responseBytes;     // the answer as received
    Text responseText;       // the answer as GBK text
    Quote currentQuote;      // its six quote texts; a status query overwrites them too

    // The answer codes of the two status queries.
    Text serviceStatus;  // "choose=12": "998" means the calculation service is closed
    Text versionAnswer;  // "choose=8": the current program version

    // The advice run.
    int listIndex = 0;                 // 1-based position in instrumentList
    AdviceWorkingValues adviceValues;  // the advice engine's numbers, of the last instrument
};

// Null before CreateGlobalObjects and after ReleaseGlobals.
extern std::unique_ptr<ProgramState> programState;
