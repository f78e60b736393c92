/*
 * Answers quote requests over HTTPS and status and version requests over HTTP, from two loopback
 * servers whose threads call back into one FakeServices object. Each request is first logged and
 * passed to the listener. Its settings are then copied under mutex_, and the reply is built from
 * the copies without the lock. A fault goes before everything else, and for quotes a set answer
 * goes before the demo data. Demo quotes are fixed multiples of an open price, so equal requests
 * get equal answers while the settings stay the same.
 */
#include "tests/fake_services/FakeServices.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>
#include <utility>

namespace {

// Demo data: a made-up open price per instrument and the number of decimals its quotes
// are written with. Not market data.
struct DemoInstrument {
    // Both names have to match the query exactly, including case, for the entry to be used.
    const char* exchName;
    const char* symbol;
    double open;
    int decimals;
};

// The position in this table also picks the shape of the day, so an entry added or moved in the
// middle changes the quotes of those after it.
constexpr DemoInstrument kDemoInstruments[] = {
    {"WGJS", "XAU", 2650.50, 2},   {"NYMEX", "CONC", 70.25, 2},   {"WH", "GBPJPY", 195.320, 3},
    {"WH", "GBPCAD", 1.80120, 5},  {"WH", "GBPUSD", 1.26530, 5},  {"WH", "GBPAUD", 1.99840, 5},
    {"WH", "GBPNZD", 2.20310, 5},  {"WH", "GBPCHF", 1.12760, 5},  {"WH", "USDJPY", 154.210, 3},
    {"WH", "USDCAD", 1.42360, 5},  {"WH", "USDCHF", 0.89120, 5},  {"WH", "USDHKD", 7.78210, 5},
    {"WH", "USDRUB", 102.5400, 4}, {"WH", "EURUSD", 1.08500, 5},  {"WH", "EURJPY", 161.450, 3},
    {"WH", "EURGBP", 0.82940, 5},  {"WH", "EURCHF", 0.93470, 5},  {"WH", "EURCAD", 1.49380, 5},
    {"WH", "EURAUD", 1.65720, 5},  {"WH", "EURNZD", 1.82690, 5},  {"WH", "AUDUSD", 0.63310, 5},
    {"WH", "NZDUSD", 0.57420, 5},  {"WH", "NZDCAD", 0.81750, 5},  {"WH", "NZDJPY", 88.540, 3},
    {"WH", "NZDCHF", 0.51180, 5},  {"WH", "AUDJPY", 97.620, 3},   {"WH", "AUDNZD", 1.10250, 5},
    {"WH", "AUDCAD", 0.90140, 5},  {"WH", "AUDCHF", 0.56430, 5},  {"WH", "CHFJPY", 173.040, 3},
    {"WH", "CADCHF", 0.62610, 5},  {"WH", "CADJPY", 108.330, 3},  {"WH", "USDZAR", 18.24500, 5},
    {"WH", "USDCZK", 24.01800, 5}, {"WH", "USDDKK", 7.05600, 5},  {"WH", "USDNOK", 11.28400, 5},
    {"WH", "USDSEK", 10.97200, 5}, {"WH", "USDSGD", 1.35130, 5},  {"WH", "USDCNY", 7.29800, 5},
    {"WH", "USDCNH", 7.31200, 5},  {"WH", "USDPLN", 4.05200, 5},  {"WH", "USDMXN", 20.31500, 5},
    {"WH", "USDHUF", 392.450, 3},  {"WH", "USDTRY", 35.12400, 5},
};

// The day of each demo instrument follows one of five shapes, so that a run shows every
// colour: a rise to go long on, a fall to go short on, a quiet day, a day whose high has
// already reached the target, and one whose low has gone below it.
struct DemoDay {
    // In each shape the range from low to high takes in the open (1.0), the buy and the sell
    // price, and buy is above sell. A new shape should keep to this to stay a possible day.
    double buy, sell, prevClose, high, low;  // as multiples of the open
};
// Factors instead of prices let one shape serve an open of 0.5 as well as one of 392.
constexpr DemoDay kDemoDays[] = {
    {1.0065, 1.0063, 0.9990, 1.0070, 0.9990},  // rising
    {0.9937, 0.9935, 1.0010, 1.0010, 0.9930},  // falling
    {1.0010, 1.0008, 1.0004, 1.0020, 0.9980},  // quiet
    {1.0120, 1.0118, 0.9970, 1.0200, 0.9990},  // high already past the target
    {0.9850, 0.9848, 1.0020, 1.0030, 0.9750},  // low already past the target
};

// Every quote answer says what it is, in the service's UTF-8.
constexpr const char* kDemoNote = "演示数据，不是市场行情 (demo data, not market prices)";
// Puts the second value of each pair 0.05 % below the first, enough to differ after rounding, so
// code that reads the wrong element gets a visibly different price.
constexpr double kEarlierTick = 0.9995;

// Keeps trailing zeros: 195.32 with 3 decimals gives "195.320". snprintf would cut a text that
// does not fit the buffer, which prices of this size do not come near.
std::string Number(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// Gives the value of the first pair whose key matches exactly, without percent-decoding. A missing
// key, a key without '=' and an empty value all give "", so callers cannot tell them apart. For
// "/getQuote.php?exchName=WH&symbol=GBPJPY", the key "symbol" gives "GBPJPY".
std::string QueryValue(std::string_view target, std::string_view key) {
    const std::size_t query = target.find('?');
    if (query == std::string_view::npos) return "";
    std::string_view rest = target.substr(query + 1);
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        const std::size_t eq = pair.find('=');
        // Without '=', eq is npos and substr takes the whole pair as the key.
        if (pair.substr(0, eq) == key) {
            return eq == std::string_view::npos ? "" : std::string(pair.substr(eq + 1));
        }
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return "";
}

void AnswerJson(Reply& reply, std::string_view status, const std::string& json) {
    reply.Respond(status, {"Content-Type: application/json; charset=utf-8"}, json);
}

// Includes the '?', so what follows it is the whole query, compared as one Base64 text and not
// split into pairs.
constexpr std::string_view kStatusPath = "/v1/api/whjy?";
constexpr std::string_view kChoose12 = "Y2hvb3NlPTEy";  // Base64 of "choose=12"
constexpr std::string_view kChoose8 = "Y2hvb3NlPTg=";   // Base64 of "choose=8"

}  // namespace

std::vector<std::string> FakeServices::LoggedRequest::HeaderLines() const {
    std::vector<std::string> lines;
    // The first line end closes the request line, which is not a header, so reading starts there.
    std::size_t start = head.find("\r\n");
    while (start != std::string::npos) {
        start += 2;
        const std::size_t end = head.find("\r\n", start);
        // Two line ends in a row mark the end of the headers, and a last line without its line end
        // is left out.
        if (end == std::string::npos || end == start) break;
        lines.push_back(head.substr(start, end - start));
        // Stays on the line end just found; the next round steps over its two characters.
        start = end;
    }
    return lines;
}

std::string FakeServices::LoggedRequest::Header(std::string_view name) const {
    // A temporary request with only the head filled in, so that logged requests are searched by
    // the same code as received ones.
    ReceivedRequest request;
    request.head = head;
    return request.Header(name);
}

FakeServices::FakeServices(int quotePort, int statusPort) {
    // The servers are made in the constructor's body, when the mutex, log and settings that the
    // callbacks use already exist. A request may arrive as soon as its server is up.
    quoteServer_ = std::make_unique<LoopbackServer>(
        LoopbackServer::Transport::kHttps,
        [this](const ReceivedRequest& request, Reply& reply) { AnswerQuote(request, reply); },
        LoopbackServer::Connections::kKeepAlive, quotePort);
    statusServer_ = std::make_unique<LoopbackServer>(
        LoopbackServer::Transport::kHttp,
        [this](const ReceivedRequest& request, Reply& reply) { AnswerStatus(request, reply); },
        LoopbackServer::Connections::kKeepAlive, statusPort);
}

FakeServices::~FakeServices() {
    // The servers' threads call back into this object: stop them first.
    quoteServer_.reset();
    statusServer_.reset();
}

std::string FakeServices::QuoteHost() const { return quoteServer_->Address(); }
std::string FakeServices::StatusHost() const { return statusServer_->Address(); }
std::string FakeServices::CaFile() { return TestCertificateFiles().caFile; }

void FakeServices::SetStatus(Status status) {
    std::lock_guard lock(mutex_);
    status_ = status;
}

void FakeServices::SetVersion(Version version) {
    std::lock_guard lock(mutex_);
    version_ = version;
}

void FakeServices::SetStatusFault(Fault fault) {
    std::lock_guard lock(mutex_);
    statusFault_ = fault;
}

void FakeServices::SetVersionFault(Fault fault) {
    std::lock_guard lock(mutex_);
    versionFault_ = fault;
}

// An empty symbol sets the fault for all quotes and forgets those set for single symbols, so the
// general fault has to be set first. After kDropped for all and then kNone for "XAU", only XAU is
// answered.
void FakeServices::SetQuoteFault(Fault fault, const std::string& symbol) {
    std::lock_guard lock(mutex_);
    if (symbol.empty()) {
        allQuotesFault_ = fault;
        symbolFaults_.clear();
        return;
    }
    symbolFaults_.emplace_back(symbol, fault);
}

// An empty body removes the set answer and brings the demo data back, so an empty body cannot
// itself be served.
void FakeServices::SetQuoteAnswer(const std::string& symbol, const std::string& body) {
    std::lock_guard lock(mutex_);
    if (body.empty()) {
        quoteAnswers_.erase(symbol);
    } else {
        quoteAnswers_[symbol] = body;
    }
}

// Returns a copy, since the servers' threads may add entries while the caller reads.
std::vector<FakeServices::LoggedRequest> FakeServices::Log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

void FakeServices::ClearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

void FakeServices::OnRequest(std::function<void(const LoggedRequest&)> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

// Runs on a server's thread before the reply is made, so a listener can change the settings for
// the very request it is told about.
void FakeServices::Record(const std::string& service, const ReceivedRequest& request) {
    LoggedRequest logged{service, request.method, request.target, request.head};
    std::function<void(const LoggedRequest&)> listener;
    {
        std::lock_guard lock(mutex_);
        log_.push_back(logged);
        // Copied so that the call below happens without the lock. The listener may then call Log()
        // or the setters, which take mutex_ themselves.
        listener = listener_;
    }
    if (listener) listener(logged);
}

// Returns true when the fault has settled the reply and the caller must add nothing, false when
// the normal answer should follow.
bool FakeServices::AnswerFault(Fault fault, Reply& reply) {
    switch (fault) {
        case Fault::kNone:
            return false;
        case Fault::kNoAnswer:
            reply.Hang();
            return true;
        case Fault::kDropped:
            reply.Drop();
            return true;
        case Fault::kErrorStatus:
            AnswerJson(reply, "500 Internal Server Error", R"({"error":"internal"})");
            return true;
        case Fault::kNotJson:
            reply.Respond("200 OK", {"Content-Type: text/html"}, "<html><body>busy</body></html>");
            return true;
        // Has no effect on status and version requests, which are answered as usual.
        case Fault::kMissingArrays:
            return false;  // the quote answer itself leaves the arrays out
    }
    return false;
}

void FakeServices::AnswerQuote(const ReceivedRequest& request, Reply& reply) {
    Record("quote", request);
    const std::string symbol = QueryValue(request.target, "symbol");
    const std::string exchName = QueryValue(request.target, "exchName");
    Fault fault;
    std::string answer;
    {
        std::lock_guard lock(mutex_);
        fault = allQuotesFault_;
        // Goes through all entries without stopping, so the latest fault set for a symbol wins,
        // and any of them overrides the general one.
        for (const auto& [faultSymbol, symbolFault] : symbolFaults_) {
            if (faultSymbol == symbol) fault = symbolFault;
        }
        if (const auto found = quoteAnswers_.find(symbol); found != quoteAnswers_.end())
            answer = found->second;
    }
    if (AnswerFault(fault, reply)) return;
    // Sent before the path and the instrument are checked, so a set answer also works for a symbol
    // missing from the table. It goes out unchanged under kMissingArrays.
    if (!answer.empty()) {
        AnswerJson(reply, "200 OK", answer);
        return;
    }

    // Without a '?', find gives npos and the path is the whole target.
    const std::string_view path = std::string_view(request.target).substr(0, request.target.find('?'));
    for (std::size_t i = 0; i < std::size(kDemoInstruments); ++i) {
        const DemoInstrument& demo = kDemoInstruments[i];
        // The st value only has to be present; its content is not compared.
        if (path != "/getQuote.php" || symbol != demo.symbol || exchName != demo.exchName ||
            QueryValue(request.target, "st").empty()) {
            continue;
        }
        // Index 32, USDZAR, gives 32 % 5 = 2, the quiet day.
        const DemoDay& day = kDemoDays[i % std::size(kDemoDays)];
        // The value first, then the value an earlier tick had.
        auto prices = [&](double factor) {
            // For XAU on the rising day the buy pair is 2650.50 x 1.0065, written "2667.73", and
            // 0.9995 of that, written "2666.39".
            return "[" + Number(demo.open * factor, demo.decimals) + "," +
                   Number(demo.open * factor * kEarlierTick, demo.decimals) + "]";
        };
        std::string json = std::string("{\"note\":\"") + kDemoNote + "\",\"b\":" +
                           prices(day.buy) + ",\"se\":" + prices(day.sell);
        // The buy and sell pairs are sent even with this fault; only the other four are left out.
        if (fault != Fault::kMissingArrays) {
            json += ",\"o\":" + prices(1.0) + ",\"p\":" + prices(day.prevClose) +
                    ",\"h\":" + prices(day.high) + ",\"l\":" + prices(day.low);
        }
        json += "}";
        AnswerJson(reply, "200 OK", json);
        return;
    }
    AnswerJson(reply, "404 Not Found", R"({"error":"unknown instrument"})");
}

void FakeServices::AnswerStatus(const ReceivedRequest& request, Reply& reply) {
    Record("status", request);
    const std::string& target = request.target;
    // A target shorter than the path compares as different, so the substr below never starts past
    // its end.
    const bool isStatusPath = target.compare(0, kStatusPath.size(), kStatusPath) == 0;
    const std::string_view query =
        isStatusPath ? std::string_view(target).substr(kStatusPath.size()) : std::string_view();
    Status status;
    Version version;
    Fault fault;
    {
        std::lock_guard lock(mutex_);
        status = status_;
        version = version_;
        // Any query other than the version one takes the status fault, unknown queries included.
        fault = query == kChoose8 ? versionFault_ : statusFault_;
    }
    if (AnswerFault(fault, reply)) return;

    if (query == kChoose12) {
        // Built once, on first use. at() throws for a Status without an entry, so a new value
        // needs its line here. The closed state comes both as a number and as a string, for
        // readers that must accept either form.
        static const std::map<Status, std::string> kAnswers = {
            {Status::kOpen, R"({"code":["200"]})"},
            {Status::kClosedNumber, R"({"code":[998]})"},
            {Status::kClosedString, R"({"code":["998"]})"},
            {Status::kCode999, R"({"code":[999]})"},
            {Status::kNoCode, R"({"msg":"ok"})"},
        };
        AnswerJson(reply, "200 OK", kAnswers.at(status));
    } else if (query == kChoose8) {
        AnswerJson(reply, "200 OK",
                   version == Version::kCurrent ? R"({"code":["1.0.2"]})" : R"({"code":["1.0.3"]})");
    } else {
        AnswerJson(reply, "404 Not Found", R"({"code":[]})");
    }
}
