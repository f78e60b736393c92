// FetchQuote and the two service gates against the demo and test services over loopback
// HTTP and HTTPS, without windows: what goes on the wire, what the answer fills in, and what
// every kind of answer makes of the gates.

#include <gtest/gtest.h>

#include <string>

#include "app/InstrumentTable.h"
#include "app/ProgramState.h"
#include "app/QuoteFetch.h"
#include "app/Settings.h"
#include "app/StartProgram.h"
#include "platform/winsys/DesktopRecording.h"
#include "tests/e2e/ServicesFixture.h"
#include "tests/support/GbkAssert.h"

namespace {

using Fault = FakeServices::Fault;

// Creates the global objects without a window and points the settings at the test services. The
// tests talk to the code through programState: the address goes into it, FetchQuote or a gate
// runs, and the answer is read back from it.
class QuoteFetchServices : public WithServices {
  protected:
    void SetUp() override {
        // The order matters in both directions: the globals are made before the settings are
        // pointed at the services, and released after each test so that no answer carries over.
        CreateGlobalObjects();
        PointSettingsAtServices();
    }
    void TearDown() override { ReleaseGlobals(); }

    // FetchQuote of `url`, as the run and the gates call it.
    static void Fetch(const Text& url) {
        // FetchQuote takes no argument; it reads the address from programState, so this must be
        // set before each call.
        programState->requestUrl = url;
        FetchQuote();
    }

    // Compares texts and not numbers, so 2650.10 and 2650.1 would count as different.
    static void ExpectQuote(const Quote& quote, const Quote& expected) {
        EXPECT_GBK_EQ(quote.buyText, expected.buyText);
        EXPECT_GBK_EQ(quote.sellText, expected.sellText);
        EXPECT_GBK_EQ(quote.openText, expected.openText);
        EXPECT_GBK_EQ(quote.prevCloseText, expected.prevCloseText);
        EXPECT_GBK_EQ(quote.highText, expected.highText);
        EXPECT_GBK_EQ(quote.lowText, expected.lowText);
    }

    // Lives as long as the test, so a box or browser call is recorded even where the test does not
    // look for one. The gate tests add a recorder for each case to count calls from zero.
    DesktopRecording desktop_;
};

// Shows the spelling rules on one answer: the number 2650.10 loses its last zero, 1e3 becomes 1000
// and 2.5e-7 stays, while the string 2650.52 is taken over unchanged.
TEST_F(QuoteFetchServices, ReadsElementZeroOfEachArrayAsTheAnswerSpellsIt) {
    // Numbers give their ECMAScript text, strings stay as sent (UTF-8 on the wire, GBK here),
    // further elements are ignored and an empty array gives the empty text.
    const std::u8string_view answer =
        u8R"({"b":[2650.10,1],"se":["2650.52","x"],"o":[1e3],)"
        u8R"("p":[2.5e-7],"h":["高"],"l":[],"名":"现货黄金"})";
    // A u8 literal is UTF-8 whatever character set the compiler uses for plain literals. Its
    // char8_t elements do not convert to std::string by themselves, hence the copy through
    // iterators.
    services_.SetQuoteAnswer("XAU", std::string(answer.begin(), answer.end()));
    Fetch(quoteUrl(*FindInstrument("现货黄金")));
    ExpectQuote(programState->currentQuote, {"2650.1", "2650.52", "1000", "2.5e-7", "高", ""});
    EXPECT_GBK_EQ(programState->lastAnswer.GetText("名"), "现货黄金");
    // The size alone tells the encodings apart: the six Chinese characters take three bytes each
    // in UTF-8 and two in GBK, so converted bytes would be six shorter.
    EXPECT_EQ(programState->responseBytes.size(), answer.size());  // as received: UTF-8
    EXPECT_GBK_EQ(programState->responseText,
                  R"({"b":[2650.10,1],"se":["2650.52","x"],"o":[1e3],)"
                  R"("p":[2.5e-7],"h":["高"],"l":[],"名":"现货黄金"})");  // as GBK
}

// Only the open has a fixed value to compare; the other five texts are checked for being filled.
TEST_F(QuoteFetchServices, DemoQuoteOfGoldArrivesOverTls) {
    Fetch(quoteUrl(*FindInstrument("现货黄金")));
    const Quote& quote = programState->currentQuote;
    EXPECT_GBK_EQ(quote.openText, "2650.5");  // the demo open 2650.50, a JSON number
    for (const Text* text :
         {&quote.buyText, &quote.sellText, &quote.prevCloseText, &quote.highText, &quote.lowText}) {
        EXPECT_FALSE(text->empty());
    }
    EXPECT_GBK_EQ(programState->lastAnswer.GetText("note"),
                  "演示数据，不是市场行情 (demo data, not market prices)");
}

// The headers are kept in programState from one fetch to the next, so adding instead of replacing
// would make them grow. Five fetches that alternate between the two services would bring that to
// light.
TEST_F(QuoteFetchServices, EveryRequestCarriesOneUserAgentAndOneOriginHoweverOftenItRuns) {
    const Text quote = quoteUrl(*FindInstrument("WTI 原油"));
    const Text status = ServiceQueryUrl(kServiceStatusQuery);
    for (const Text& url : {quote, status, quote, status, quote}) Fetch(url);

    EXPECT_GBK_EQ(programState->requestHeaders.ToHeaderText(),
                  std::string("User-Agent: ") + kBrowserUserAgent);
    EXPECT_GBK_EQ(programState->originHeaderLine, "Origin: " + settings.quoteOriginSite);
    // The text sent is the two kept parts joined by a CRLF, with none at the end.
    EXPECT_GBK_EQ(programState->requestHeaderText, std::string("User-Agent: ") + kBrowserUserAgent +
                                                       "\r\nOrigin: https://" +
                                                       services_.QuoteHost());
    const auto log = services_.Log();
    ASSERT_EQ(log.size(), 5u);
    for (std::size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(log[i].target);
        const std::string url = (log[i].service == "quote" ? "https://" + services_.QuoteHost()
                                                           : "http://" + services_.StatusHost()) +
                                log[i].target;
        EXPECT_EQ(log[i].method, "GET");
        EXPECT_EQ(HeaderCount(log[i], "User-Agent"), 1);
        EXPECT_EQ(log[i].Header("User-Agent"), kBrowserUserAgent);
        EXPECT_EQ(HeaderCount(log[i], "Origin"), 1);
        EXPECT_EQ(log[i].Header("Origin"), "https://" + services_.QuoteHost());
        EXPECT_EQ(log[i].Header("Accept"), "*/*");
        EXPECT_EQ(log[i].Header("Referer"), url);
        EXPECT_EQ(log[i].Header("Accept-Language"), "zh-cn");
    }
}

// FetchQuote serves quotes and service queries alike and fills currentQuote in each time, so a
// caller has to use a quote before the next fetch of any kind.
TEST_F(QuoteFetchServices, AFailedAnswerLeavesSixEmptyTextsAndAStatusQueryOverwritesTheQuote) {
    struct Case {
        const char* name;
        Fault fault;
    };
    const Case cases[] = {{"dropped", Fault::kDropped},
                          {"error status", Fault::kErrorStatus},
                          {"not JSON", Fault::kNotJson},
                          {"missing arrays", Fault::kMissingArrays},
                          {"no answer", Fault::kNoAnswer}};
    const Text gold = quoteUrl(*FindInstrument("现货黄金"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services_.SetQuoteFault(Fault::kNone);
        // A good fetch comes first in each case, and the next line makes sure that it filled the
        // quote. Without it, empty texts after the fault could simply be left from the start.
        Fetch(gold);
        ASSERT_FALSE(programState->currentQuote.openText.empty());
        services_.SetQuoteFault(c.fault, "XAU");
        Fetch(gold);
        const Quote& quote = programState->currentQuote;
        EXPECT_TRUE(quote.openText.empty() && quote.prevCloseText.empty() &&
                    quote.highText.empty() && quote.lowText.empty());
        if (c.fault != Fault::kMissingArrays) {  // that answer still has b and se
            EXPECT_TRUE(quote.buyText.empty() && quote.sellText.empty());
        }
    }
    services_.SetQuoteFault(Fault::kNone);
    Fetch(gold);
    // A successful answer without quote arrays empties the six texts just as a failed one does,
    // while its own content stays readable in lastAnswer.
    Fetch(ServiceQueryUrl(kServiceStatusQuery));  // {"code":["200"]}: no quote arrays
    ExpectQuote(programState->currentQuote, Quote{});
    EXPECT_GBK_EQ(programState->lastAnswer.GetText("code[0]"), "200");
}

// The gate lets the run go on unless the code is exactly 998. The neighbouring 999, an answer
// without a code and the three failures pass; the failures are set up over a closed service, so
// only the lost answer explains the result.
TEST_F(QuoteFetchServices, ServiceStatusGateStopsOnlyOnTheClosedCode) {
    using Status = FakeServices::Status;
    struct Case {
        const char* name;
        Status status;
        Fault fault;
        const char* code;
        bool goOn;
    };
    const Case cases[] = {
        {"open", Status::kOpen, Fault::kNone, "200", true},
        {"closed as number", Status::kClosedNumber, Fault::kNone, "998", false},
        {"closed as string", Status::kClosedString, Fault::kNone, "998", false},
        {"999", Status::kCode999, Fault::kNone, "999", true},
        {"no code", Status::kNoCode, Fault::kNone, "", true},
        {"no answer", Status::kClosedNumber, Fault::kNoAnswer, "", true},
        {"dropped", Status::kClosedNumber, Fault::kDropped, "", true},
        {"not JSON", Status::kClosedNumber, Fault::kNotJson, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopRecording desktop;
        services_.ClearLog();
        services_.SetStatus(c.status);
        services_.SetStatusFault(c.fault);
        EXPECT_EQ(ServiceStatusGate(), c.goOn);
        EXPECT_GBK_EQ(programState->serviceStatus, c.code);
        // One request even when no answer comes, so the gate does not try again.
        ASSERT_EQ(services_.Log().size(), 1u);
        EXPECT_EQ(TargetsOf(services_.Log())[0], kStatusTarget);
        if (c.goOn) {
            EXPECT_TRUE(desktop.Calls().empty());
        } else {
            ASSERT_EQ(desktop.Calls().size(), 1u);
            EXPECT_EQ(desktop.Calls()[0].kind, DesktopCall::Kind::MessageBox);
            EXPECT_EQ(desktop.Calls()[0].icon, MessageIcon::Warning);
            EXPECT_GBK_EQ(desktop.Calls()[0].text,
                          "周六早上4:00 - 周一早上6:00 AI云计算无法提供服务，请选择其他时间使用");
        }
    }
}

// The reverse of the status gate: here an empty or failed answer stops the run. The comparison is
// for equality, so the higher 1.0.3 is refused as well, and the expected 1.0.2 has to follow the
// program's own version.
TEST_F(QuoteFetchServices, VersionGatePassesOnlyTheProgramsVersion) {
    struct Case {
        const char* name;
        FakeServices::Version version;
        Fault fault;
        bool unreachable;
        const char* answer;
        bool goOn;
    };
    const Case cases[] = {
        {"current", FakeServices::Version::kCurrent, Fault::kNone, false, "1.0.2", true},
        {"other version", FakeServices::Version::kOther, Fault::kNone, false, "1.0.3", false},
        {"dropped", FakeServices::Version::kCurrent, Fault::kDropped, false, "", false},
        {"error status", FakeServices::Version::kCurrent, Fault::kErrorStatus, false, "", false},
        {"unreachable", FakeServices::Version::kCurrent, Fault::kNone, true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopRecording desktop;
        services_.SetVersion(c.version);
        services_.SetVersionFault(c.fault);
        // Assigned in each case, so the unreachable address does not stay for a case added after
        // it.
        settings.serviceHost = c.unreachable ? ClosedLoopbackAddress() : services_.StatusHost();
        EXPECT_EQ(VersionGate(), c.goOn);
        EXPECT_GBK_EQ(programState->versionAnswer, c.answer);
        if (c.goOn) {
            EXPECT_TRUE(desktop.Calls().empty());
            continue;
        }
        // Refusal makes two calls in a fixed order, first the error box and then the site in the
        // browser.
        ASSERT_EQ(desktop.Calls().size(), 2u);
        EXPECT_EQ(desktop.Calls()[0].kind, DesktopCall::Kind::MessageBox);
        EXPECT_EQ(desktop.Calls()[0].icon, MessageIcon::Error);
        EXPECT_GBK_EQ(desktop.Calls()[0].text,
                      "网络有问题，或者当前使用不是最新版本，请下载最新版本");
        EXPECT_EQ(desktop.Calls()[1].kind, DesktopCall::Kind::OpenUrl);
        EXPECT_GBK_EQ(desktop.Calls()[1].text, "http://127.0.0.1:18099/site/");
    }
    // The log is not cleared between these cases, so entry 0 is the request of the first one.
    EXPECT_EQ(TargetsOf(services_.Log())[0], kVersionTarget);
}

}  // namespace
