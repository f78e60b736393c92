// The two addresses of the quote fetch: the status service's query address and an
// instrument's quote address.

#include <gtest/gtest.h>

#include "app/InstrumentTable.h"
#include "app/QuoteFetch.h"
#include "app/Settings.h"
#include "tests/support/GbkAssert.h"

namespace {

class QuoteFetchUrls : public ::testing::Test {
  protected:
    void SetUp() override {
        settings.serviceHost = "127.0.0.1:18081";
        settings.quoteServiceHost = "127.0.0.1:18443";
    }
    void TearDown() override { settings = Settings{}; }
};

TEST_F(QuoteFetchUrls, ServiceQueryUrlKeepsTheBase64PaddingUnescaped) {
    struct Case {
        const char* query;
        const char* url;
    };
    const Case cases[] = {
        {"choose=12", "http://127.0.0.1:18081/v1/api/whjy?Y2hvb3NlPTEy"},
        {"choose=8", "http://127.0.0.1:18081/v1/api/whjy?Y2hvb3NlPTg="},
        {"", "http://127.0.0.1:18081/v1/api/whjy?"},
        {"现", "http://127.0.0.1:18081/v1/api/whjy?z9Y="},  // the GBK bytes, not UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_GBK_EQ(ServiceQueryUrl(c.query), c.url);
    }
    EXPECT_GBK_EQ(ServiceQueryUrl(kServiceStatusQuery),
                  "http://127.0.0.1:18081/v1/api/whjy?Y2hvb3NlPTEy");
    EXPECT_GBK_EQ(ServiceQueryUrl(kVersionQuery),
                  "http://127.0.0.1:18081/v1/api/whjy?Y2hvb3NlPTg=");
}

TEST_F(QuoteFetchUrls, QuoteUrlCarriesTheRowsValuesAsWritten) {
    EXPECT_GBK_EQ(quoteUrl(*FindInstrument("现货黄金")),
                  "https://127.0.0.1:18443/getQuote.php?exchName=WGJS&symbol=XAU"
                  "&st=0.7803126776333937");
    EXPECT_GBK_EQ(quoteUrl(*FindInstrument("WTI 原油")),
                  "https://127.0.0.1:18443/getQuote.php?exchName=NYMEX&symbol=CONC"
                  "&st=0.5135286001029575");
    // A row whose st has a zero after the point keeps it: st is sent as text, not as a number.
    EXPECT_GBK_EQ(quoteUrl(*FindInstrument("英镑瑞郎")),
                  "https://127.0.0.1:18443/getQuote.php?exchName=WH&symbol=GBPCHF"
                  "&st=0.048525270686750055");
    settings.quoteServiceHost = "quotes.example";
    EXPECT_GBK_EQ(quoteUrl(*FindInstrument("美元土耳其里拉")),
                  "https://quotes.example/getQuote.php?exchName=WH&symbol=USDTRY"
                  "&st=0.9198542846180486");
}

}  // namespace
