#pragma once

// The demo and test services of the quote advisor, on 127.0.0.1: the quote service over HTTPS
// (GET /getQuote.php?exchName=..&symbol=..&st=..) with a table of demo quotes for all 44
// instruments, and the status service over HTTP (GET /v1/api/whjy? + Base64 of "choose=12"
// or "choose=8"). Every request is logged; per test, each service can be switched to a fault.
// The demo quotes are made-up numbers for trying the program out, not market data; each answer
// says so in its "note" member. Each array holds the current value first and an earlier tick's
// value behind it, as a live service sends more than one element.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/LoopbackServer.h"

class FakeServices {
public:
    // How the status service answers "choose=12" (is the calculation service open?).
    enum class Status {
        kOpen,          // {"code":["200"]}
        kClosedNumber,  // {"code":[998]}
        kClosedString,  // {"code":["998"]}
        kCode999,       // {"code":[999]}
        kNoCode,        // {"msg":"ok"}
    };
    // How the status service answers "choose=8" (which version is current?).
    enum class Version {
        kCurrent,  // {"code":["1.0.2"]}
        kOther,    // {"code":["1.0.3"]}
    };
    // A fault that replaces an answer.
    enum class Fault {
        kNone,
        kNoAnswer,     // the connection stays open and silent until the client gives up
        kDropped,      // the connection is closed before any answer
        kErrorStatus,  // "500 Internal Server Error" with a JSON body of its own
        kNotJson,      // "200 OK" with an HTML page
        kMissingArrays,  // quotes only: an answer with b and se but no o, p, h, l
    };

    struct LoggedRequest {
        std::string service;  // "quote" or "status"
        std::string method;
        std::string target;   // path and query as sent
        std::string head;     // request line and header lines, as received
        [[nodiscard]] std::vector<std::string> HeaderLines() const;
        [[nodiscard]] std::string Header(std::string_view name) const;
    };

    // Ports 0 pick free ports (tests); the demo program passes fixed ones.
    explicit FakeServices(int quotePort = 0, int statusPort = 0);
    ~FakeServices();

    [[nodiscard]] std::string QuoteHost() const;   // "127.0.0.1:<port>"
    [[nodiscard]] std::string StatusHost() const;  // "127.0.0.1:<port>"
    [[nodiscard]] static std::string CaFile();     // the test CA that signed the quote server

    void SetStatus(Status status);
    void SetVersion(Version version);
    void SetStatusFault(Fault fault);   // for "choose=12" (and any other status query)
    void SetVersionFault(Fault fault);  // for "choose=8"
    // A fault for the quotes of one symbol ("XAU", "EURUSD"), or of all when symbol is "".
    void SetQuoteFault(Fault fault, const std::string& symbol = "");
    // The body of the quote answers for one symbol ("200 OK", JSON content type) in place of
    // its demo quote; an empty body brings the demo quote back.
    void SetQuoteAnswer(const std::string& symbol, const std::string& body);

    [[nodiscard]] std::vector<LoggedRequest> Log() const;
    void ClearLog();

    // Called with every logged request (the demo program prints them).
    void OnRequest(std::function<void(const LoggedRequest&)> listener);

private:
    void Record(const std::string& service, const ReceivedRequest& request);
    void AnswerQuote(const ReceivedRequest& request, Reply& reply);
    void AnswerStatus(const ReceivedRequest& request, Reply& reply);
    // Writes the fault's answer; false for kNone (the caller answers normally).
    static bool AnswerFault(Fault fault, Reply& reply);

    mutable std::mutex mutex_;
    Status status_ = Status::kOpen;
    Version version_ = Version::kCurrent;
    Fault statusFault_ = Fault::kNone;
    Fault versionFault_ = Fault::kNone;
    Fault allQuotesFault_ = Fault::kNone;
    std::vector<std::pair<std::string, Fault>> symbolFaults_;
    std::map<std::string, std::string> quoteAnswers_;
    std::vector<LoggedRequest> log_;
    std::function<void(const LoggedRequest&)> listener_;
    std::unique_ptr<LoopbackServer> quoteServer_;
    std::unique_ptr<LoopbackServer> statusServer_;
};
