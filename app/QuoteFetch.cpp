/*
 * Builds request addresses, fetches one answer at a time and turns the status service's replies
 * into go or stop decisions. A caller first puts the address into programState->requestUrl, then
 * calls FetchQuote, which leaves the parsed answer in lastAnswer. Both gates take this path and
 * read "code[0]" straight afterwards, because the next request replaces it. They replace
 * currentQuote as well, so a quote still needed must be used or copied before a gate runs.
 */
#include "app/QuoteFetch.h"

#include "app/MainWindow.h"
#include "app/ProgramState.h"
#include "app/Settings.h"
#include "platform/runtime/TextServices.h"
#include "platform/winsys/WindowSystem.h"
#include "toolkit/Base64.h"
#include "toolkit/Charset.h"
#include "toolkit/HttpRequest.h"

namespace {

constexpr const char* kServiceClosed =
    "周六早上4:00 - 周一早上6:00 AI云计算无法提供服务，请选择其他时间使用";
constexpr const char* kVersionMismatch = "网络有问题，或者当前使用不是最新版本，请下载最新版本";
constexpr const char* kClosedCode = "998";

}  // namespace

void FetchQuote() {
    ProgramState& state = *programState;
    state.originHeaderLine = "Origin: " + settings.quoteOriginSite;
    state.requestHeaders.Set("User-Agent", kBrowserUserAgent);
    state.requestHeaderText = state.requestHeaders.ToHeaderText() + "\r\n" + state.originHeaderLine;
    state.responseBytes = HttpRequest(HttpRequestArgs{
        .url = state.requestUrl, .method = 0, .extraHeaders = &state.requestHeaderText});
    state.responseText = BytesToText(ConvertCharset(state.responseBytes));
    (void)state.lastAnswer.Parse(state.responseText);
    state.currentQuote.buyText = state.lastAnswer.GetText("b[0]");
    state.currentQuote.sellText = state.lastAnswer.GetText("se[0]");
    state.currentQuote.openText = state.lastAnswer.GetText("o[0]");
    state.currentQuote.prevCloseText = state.lastAnswer.GetText("p[0]");
    state.currentQuote.highText = state.lastAnswer.GetText("h[0]");
    state.currentQuote.lowText = state.lastAnswer.GetText("l[0]");
}

Text ServiceQueryUrl(const Text& queryText) {
    return "http://" + settings.serviceHost + "/v1/api/whjy?" +
           Base64Encode(TextToBytes(queryText));
}

// The values are joined without escaping, so a row must hold text that can stand in a query
// string: "A", "B" and "C" give "exchName=A&symbol=B&st=C".
Text quoteUrl(const InstrumentSpec& row) {
    Text url = "https://" + settings.quoteServiceHost + "/getQuote.php?exchName=";
    url += row.exchName;
    url += "&symbol=";
    url += row.symbol;
    url += "&st=";
    url += row.st;
    return url;
}

bool ServiceStatusGate() {
    programState->requestUrl = ServiceQueryUrl(kServiceStatusQuery);
    FetchQuote();
    programState->serviceStatus = programState->lastAnswer.GetText("code[0]");
    if (programState->serviceStatus == kClosedCode) {
        ShowMessageBox(kServiceClosed, MessageIcon::Warning);
        return false;
    }
    return true;
}

bool VersionGate() {
    programState->requestUrl = ServiceQueryUrl(kVersionQuery);
    FetchQuote();
    programState->versionAnswer = programState->lastAnswer.GetText("code[0]");
    // Unlike ServiceStatusGate, a missing answer stops the caller here, since an empty text
    // differs from "1.0.2".
    if (programState->versionAnswer != settings.programVersion) {
        ShowMessageBox(kVersionMismatch, MessageIcon::Error);
        OpenUrl(settings.webSiteUrl);
        // MainWindow goes last, after the box and the browser; on false the caller must leave its
        // controls alone.
        UnloadWindow(mainWindow);
        return false;
    }
    return true;
}
