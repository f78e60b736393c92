// The demo services for trying the program out on one machine: the quote service over HTTPS
// and the status service over HTTP on 127.0.0.1, with made-up demo quotes.
//
//   fake-services [--quote-port N] [--status-port N] [--env-file FILE]
//
// Ports default to 18443 (quotes) and 18081 (status), the program's compiled-in defaults;
// 0 picks free ports. The env file receives the settings that point the program at these
// services (QA_QUOTE_SERVICE_HOST, QA_SERVICE_HOST, QA_EXTRA_CA_FILE). Every request is
// printed on standard output. Runs until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <unistd.h>

#include "tests/fake_services/FakeServices.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

}  // namespace

int main(int argc, char** argv) {
    int quotePort = 18443;
    int statusPort = 18081;
    std::string envFile;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--quote-port") == 0) {
            quotePort = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--status-port") == 0) {
            statusPort = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--env-file") == 0) {
            envFile = argv[i + 1];
        } else {
            std::fprintf(stderr, "usage: %s [--quote-port N] [--status-port N] [--env-file F]\n",
                         argv[0]);
            return 2;
        }
    }

    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    FakeServices services(quotePort, statusPort);
    services.OnRequest([](const FakeServices::LoggedRequest& request) {
        std::printf("%s %s %s\n", request.service.c_str(), request.method.c_str(),
                    request.target.c_str());
        std::fflush(stdout);
    });

    const std::string settings = "QA_QUOTE_SERVICE_HOST=" + services.QuoteHost() +
                                 "\nQA_SERVICE_HOST=" + services.StatusHost() +
                                 "\nQA_EXTRA_CA_FILE=" + FakeServices::CaFile() + "\n";
    if (!envFile.empty()) {
        const std::string temporary = envFile + ".tmp";
        std::ofstream(temporary) << settings;
        std::rename(temporary.c_str(), envFile.c_str());  // readers never see half a file
    }
    std::printf("demo services ready (demo data, not market prices)\n%s", settings.c_str());
    std::fflush(stdout);

    while (!stopRequested) sleep(1);  // a signal cuts the sleep short
    return 0;
}
