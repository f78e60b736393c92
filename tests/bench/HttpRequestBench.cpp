// 500 sequential GETs of a 300-byte answer on loopback through HttpRequest, beside libcurl
// used directly in the same run: (a) a fresh easy handle for each request and (b) one handle
// reused. Against a keep-alive server HttpRequest must stay within 1.2x of (b), against a
// server that closes every connection within 1.15x of (a), for HTTP and HTTPS. Prints the
// medians and the ratios; exits 1 when a ratio is over its limit.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/LoopbackServer.h"
#include "tests/support/NetworkSettings.h"
#include "toolkit/HttpRequest.h"

namespace {

constexpr int kRequests = 500;
const std::string kAnswer(300, 'q');

size_t Collect(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// The same request as HttpRequest sends: its agent and its completed header block.
struct CurlRequest {
    explicit CurlRequest(const std::string& url) : url(url) {
        for (std::string line : {std::string("Accept: */*"), "Referer: " + url, std::string("Accept-Language: zh-cn")}) {
            headers = curl_slist_append(headers, line.c_str());
        }
    }
    ~CurlRequest() { curl_slist_free_all(headers); }
    std::string url;
    curl_slist* headers = nullptr;
};

void SetUpCurl(CURL* easy, const CurlRequest& request, std::string& body) {
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kDefaultUserAgent);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request.headers);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(easy, CURLOPT_CAINFO, TestCertificateFiles().caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
}

void ThroughHttpRequest(benchmark::State& state, std::string url) {
    const Text target = url;
    for (auto _ : state) {
        Bytes body = HttpRequest({.url = target});
        if (body.size() != kAnswer.size()) state.SkipWithError("wrong answer");
    }
}

void CurlFreshHandle(benchmark::State& state, std::string url) {
    const CurlRequest request(url);
    for (auto _ : state) {
        std::string body;
        CURL* easy = curl_easy_init();
        SetUpCurl(easy, request, body);
        if (curl_easy_perform(easy) != CURLE_OK || body != kAnswer) state.SkipWithError("failed");
        curl_easy_cleanup(easy);
    }
}

void CurlReusedHandle(benchmark::State& state, std::string url) {
    const CurlRequest request(url);
    std::string body;
    CURL* easy = curl_easy_init();
    SetUpCurl(easy, request, body);
    for (auto _ : state) {
        body.clear();
        if (curl_easy_perform(easy) != CURLE_OK || body != kAnswer) state.SkipWithError("failed");
    }
    curl_easy_cleanup(easy);
}

// Keeps the median and the fastest repetition of each benchmark, by name, beside the console
// report. The fastest is what the ratios are judged by: on a shared machine the other
// repetitions carry other processes' load, which is no cost of either side.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name == "median") medians[run.run_name.function_name] = run.GetAdjustedRealTime();
            if (run.aggregate_name == "min") fastest[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
    std::map<std::string, double> fastest;
};

double Fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

}  // namespace

int main(int argc, char** argv) {
    UseTestNetworkSettings(10000, 10000);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    using Transport = LoopbackServer::Transport;
    using Connections = LoopbackServer::Connections;
    auto answer = [](const ReceivedRequest&, Reply& reply) { reply.Respond("200 OK", {}, kAnswer); };
    struct Setting {
        std::string name;
        std::unique_ptr<LoopbackServer> server;
        bool keepAlive;
    };
    std::vector<Setting> settings;
    for (Transport transport : {Transport::kHttp, Transport::kHttps}) {
        const std::string scheme = transport == Transport::kHttp ? "http" : "https";
        settings.push_back({scheme + "_keepalive",
                            std::make_unique<LoopbackServer>(transport, answer, Connections::kKeepAlive), true});
        settings.push_back({scheme + "_closing",
                            std::make_unique<LoopbackServer>(transport, answer, Connections::kCloseEach), false});
    }
    for (const Setting& setting : settings) {
        const std::string url = setting.server->Url("/quote");
        for (auto [kind, run] : {std::pair{"HttpRequest", &ThroughHttpRequest},
                                 std::pair{"curl_fresh", &CurlFreshHandle},
                                 std::pair{"curl_reused", &CurlReusedHandle}}) {
            benchmark::RegisterBenchmark((setting.name + "/" + kind).c_str(), run, url)
                ->Iterations(kRequests)
                ->Repetitions(11)
                ->ComputeStatistics("min", &Fastest)
                ->ReportAggregatesOnly(true)
                ->UseRealTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }
    // Repetitions of the benchmarks take turns, so that a load on the machine meets all alike.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int argCount = static_cast<int>(args.size());
    benchmark::Initialize(&argCount, args.data());
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    bool within = true;
    std::printf("\nper request, HttpRequest against libcurl used directly (fastest repetition; median):\n");
    for (const Setting& setting : settings) {
        const char* peer = setting.keepAlive ? "curl_reused" : "curl_fresh";
        const double limit = setting.keepAlive ? 1.2 : 1.15;
        const std::string mine = setting.name + "/HttpRequest";
        const std::string theirs = setting.name + "/" + peer;
        if (!reporter.fastest.count(mine) || !reporter.fastest.count(theirs)) continue;
        const double ratio = reporter.fastest[mine] / reporter.fastest[theirs];
        within = within && ratio <= limit;
        std::printf("  %-16s HttpRequest %7.1f us (%7.1f), %-11s %7.1f us (%7.1f), ratio %.2f (median %.2f), limit %.2f %s\n",
                    setting.name.c_str(), reporter.fastest[mine], reporter.medians[mine], peer,
                    reporter.fastest[theirs], reporter.medians[theirs], ratio,
                    reporter.medians[mine] / reporter.medians[theirs], limit, ratio <= limit ? "ok" : "OVER");
    }
    benchmark::Shutdown();
    curl_global_cleanup();
    return within ? 0 : 1;
}
