#pragma once

// Shared by the end-to-end tests: the demo and test services on free loopback ports, the
// program's settings pointed at them, and readers for their request log.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "app/Settings.h"
#include "tests/fake_services/FakeServices.h"
#include "tests/support/NetworkSettings.h"

// "127.0.0.1:<port>" of a port that nothing listens on: a connection is refused at once.
inline std::string ClosedLoopbackAddress() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);  // never listened: the port stays closed
    return "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

// The number of header lines named `name` (case ignored) in a logged request.
inline int HeaderCount(const FakeServices::LoggedRequest& request, std::string_view name) {
    int count = 0;
    for (const std::string& line : request.HeaderLines()) {
        const std::size_t colon = line.find(':');
        if (colon != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < colon; ++i) {
            same = same && std::tolower(static_cast<unsigned char>(line[i])) ==
                               std::tolower(static_cast<unsigned char>(name[i]));
        }
        count += same ? 1 : 0;
    }
    return count;
}

// The targets (path and query) of the logged requests, in arrival order.
inline std::vector<std::string> TargetsOf(const std::vector<FakeServices::LoggedRequest>& log) {
    std::vector<std::string> targets;
    for (const auto& request : log) targets.push_back(request.service + " " + request.target);
    return targets;
}

inline const std::string kStatusTarget = "status /v1/api/whjy?Y2hvb3NlPTEy";   // "choose=12"
inline const std::string kVersionTarget = "status /v1/api/whjy?Y2hvb3NlPTg=";  // "choose=8"
inline const std::string kGoldTarget =
    "quote /getQuote.php?exchName=WGJS&symbol=XAU&st=0.7803126776333937";
inline const std::string kWtiTarget =
    "quote /getQuote.php?exchName=NYMEX&symbol=CONC&st=0.5135286001029575";
inline const std::string kGbpJpyTarget =
    "quote /getQuote.php?exchName=WH&symbol=GBPJPY&st=0.6282046711811189";

// The services, and the WinINet stand-in trusting their CA with time-outs of a second.
class WithServices : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { UseTestNetworkSettings(); }

    // Points the settings at the services; the Origin names the quote service's site.
    void PointSettingsAtServices() {
        settings.serviceHost = services_.StatusHost();
        settings.quoteServiceHost = services_.QuoteHost();
        settings.quoteOriginSite = "https://" + services_.QuoteHost();
        settings.webSiteUrl = "http://127.0.0.1:18099/site/";
        settings.programVersion = kProgramVersion;
    }

    FakeServices services_;
};
