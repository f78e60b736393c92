#pragma once

// The application's one road to the network, and the two status-service gates around an
// advice run. Everything runs on the GUI thread and blocks it until the answer is read; the
// state it reads and writes is programState's (app/ProgramState.h).

#include "app/InstrumentTable.h"
#include "platform/codepage/TextTypes.h"

// The User-Agent that every request of the program carries.
inline constexpr const char* kBrowserUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/105.0.0.0 Safari/537.36";

// The two query texts of the status service.
inline constexpr const char* kServiceStatusQuery = "choose=12";  // is the service open?
inline constexpr const char* kVersionQuery = "choose=8";         // which version is current?

// A GET of programState->requestUrl with the browser User-Agent and the Origin line of
// settings.quoteOriginSite. The answer, read from UTF-8 into GBK, is parsed into lastAnswer
// and its texts at "b[0]", "se[0]", "o[0]", "p[0]", "h[0]" and "l[0]" replace currentQuote,
// whatever the service. Nothing is checked: a failed request, an error status or a body that
// is no JSON leaves six empty texts. requestHeaders holds one User-Agent pair however often
// this runs.
void FetchQuote();

// "http://" + serviceHost + "/v1/api/whjy?" + the Base64 of the query text's bytes, its "="
// padding kept as it is (not URL-encoded).
[[nodiscard]] Text ServiceQueryUrl(const Text& queryText);

// "https://" + quoteServiceHost + "/getQuote.php?exchName=..&symbol=..&st=.." with the
// row's three values exactly as written.
[[nodiscard]] Text quoteUrl(const InstrumentSpec& row);

// Asks the status service whether the calculation service is open. An answer code of "998"
// (the first element of "code", as a number or a string) shows the closure box and gives
// false; anything else, no answer included, gives true.
[[nodiscard]] bool ServiceStatusGate();

// Asks the status service for the current version. When its answer code differs from
// programVersion (a failed request included): the error box, the web site in the browser,
// MainWindow unloaded, false. Equal texts give true.
[[nodiscard]] bool VersionGate();
