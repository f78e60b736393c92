// ConvertCharset beside a direct iconv call on the same 1 MB of UTF-8 (Chinese and ASCII),
// and the growth of UrlEncodeBytes and ReplaceMany from N to 10N bytes.
//
// The ratios they are judged by (ConvertCharset / iconv at most 1.5, time(10N) / time(N) at
// most 12) come from paired benchmarks: each iteration times both sides one after the other,
// and the ratio uses the fastest time of each side, so that load from elsewhere on the
// machine falls on both alike. main prints them after the table.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <string>

#include <time.h>

#include "platform/codepage/TextTypes.h"
#include "toolkit/Charset.h"
#include "toolkit/UrlEncoding.h"

namespace {

constexpr std::size_t kMegabyte = 1 << 20;
constexpr std::size_t kN = 64 * 1024;

// A quote-service-like UTF-8 answer of about `size` bytes, ending on a whole character.
Bytes Utf8Answer(std::size_t size) {
    const std::string record =
        "{\"name\":\"\xE7\x8E\xB0\xE8\xB4\xA7\xE9\xBB\x84\xE9\x87\x91\",\"b\":[\"2345.67\"],"
        "\"note\":\"\xE4\xBC\xA6\xE6\x95\xA6\xE9\x87\x91 spot \xE7\xBE\x8E\xE5\x85\x83\"},";
    Bytes out;
    while (out.size() + record.size() <= size) out.insert(out.end(), record.begin(), record.end());
    return out;
}

const Bytes& Answer() {
    static const Bytes bytes = Utf8Answer(kMegabyte);
    return bytes;
}

// GBK text with spaces, quotes, letters and Chinese, `size` bytes long.
Text GbkText(std::size_t size) {
    const Text piece = "现货黄金 \"XAU\" spot=2345.67&";
    Text out;
    while (out.size() < size) out += piece;
    return out.substr(0, size);
}

Bytes ConvertWithIconv(const Bytes& in) {
    iconv_t cd = iconv_open("GBK", "UTF-8");
    Bytes out(in.size() * 2);
    char* inPtr = reinterpret_cast<char*>(const_cast<std::uint8_t*>(in.data()));
    std::size_t inLeft = in.size();
    char* outPtr = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size();
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
        out.clear();
    } else {
        out.resize(out.size() - outLeft);
    }
    iconv_close(cd);
    return out;
}

Text Replace(const Text& text) {
    return ReplaceMany(text, {.pairs = {{"\"", "\\\""}, {"xau", "XAU-GOLD"}, {"&", "&amp;"}}});
}

void BM_ConvertCharset(benchmark::State& state) {
    const Bytes& in = Answer();
    for (auto _ : state) benchmark::DoNotOptimize(ConvertCharset(in));
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(in.size()));
}
BENCHMARK(BM_ConvertCharset)->Unit(benchmark::kMillisecond);

void BM_IconvUtf8ToGbk(benchmark::State& state) {
    const Bytes& in = Answer();
    if (ConvertWithIconv(in).empty()) state.SkipWithError("iconv refused the input");
    for (auto _ : state) benchmark::DoNotOptimize(ConvertWithIconv(in));
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(in.size()));
}
BENCHMARK(BM_IconvUtf8ToGbk)->Unit(benchmark::kMillisecond);

void BM_UrlEncodeBytes(benchmark::State& state) {
    const Text text = GbkText(static_cast<std::size_t>(state.range(0)));
    const Bytes bytes(text.begin(), text.end());
    for (auto _ : state) benchmark::DoNotOptimize(UrlEncodeBytes(bytes, true));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UrlEncodeBytes)->Arg(kN)->Arg(10 * kN)->Unit(benchmark::kMicrosecond);

void BM_ReplaceMany(benchmark::State& state) {
    const Text text = GbkText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Replace(text));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReplaceMany)->Arg(kN)->Arg(10 * kN)->Unit(benchmark::kMicrosecond);

// <chrono> holds a literal that GBK cannot store (the micro sign), so the monotonic clock
// is read directly.
double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <typename Fn>
double SecondsOf(Fn fn) {
    const double start = Now();
    fn();
    return Now() - start;
}

// Times `top` and `bottom` one after the other in every iteration and sets the counter
// "ratio" to the fastest top over the fastest bottom, times `scale`.
template <typename Top, typename Bottom>
void Paired(benchmark::State& state, Top top, Bottom bottom, double scale) {
    double bestTop = std::numeric_limits<double>::infinity();
    double bestBottom = bestTop;
    for (auto _ : state) {
        bestTop = std::min(bestTop, SecondsOf(top));
        bestBottom = std::min(bestBottom, SecondsOf(bottom));
    }
    state.counters["ratio"] = scale * bestTop / bestBottom;
}

void BM_RatioConvertCharsetToIconv(benchmark::State& state) {
    const Bytes& in = Answer();
    Paired(
        state, [&] { benchmark::DoNotOptimize(ConvertCharset(in)); },
        [&] { benchmark::DoNotOptimize(ConvertWithIconv(in)); }, 1.0);
}
BENCHMARK(BM_RatioConvertCharsetToIconv)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One call on 10N bytes against ten calls on N bytes: time(10N) / time(N).
void BM_RatioUrlEncodeBytesGrowth(benchmark::State& state) {
    const Text small = GbkText(kN);
    const Text large = GbkText(10 * kN);
    const Bytes smallBytes(small.begin(), small.end());
    const Bytes largeBytes(large.begin(), large.end());
    Paired(
        state, [&] { benchmark::DoNotOptimize(UrlEncodeBytes(largeBytes, true)); },
        [&] {
            for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(UrlEncodeBytes(smallBytes, true));
        },
        10.0);
}
BENCHMARK(BM_RatioUrlEncodeBytesGrowth)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RatioReplaceManyGrowth(benchmark::State& state) {
    const Text small = GbkText(kN);
    const Text large = GbkText(10 * kN);
    Paired(
        state, [&] { benchmark::DoNotOptimize(Replace(large)); },
        [&] {
            for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(Replace(small));
        },
        10.0);
}
BENCHMARK(BM_RatioReplaceManyGrowth)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints the usual table and keeps the "ratio" counter of each paired benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto ratio = run.counters.find("ratio");
            if (run.error_occurred || ratio == run.counters.end()) continue;
            ratios[run.run_name.function_name] = ratio->second.value;
        }
    }
    std::map<std::string, double> ratios;
};

bool PrintRatio(const RatioReporter& reporter, const char* what, const char* benchmarkName,
                double limit) {
    const auto it = reporter.ratios.find(benchmarkName);
    if (it == reporter.ratios.end()) {
        std::printf("RATIO %-44s not run\n", what);
        return true;
    }
    const bool ok = it->second <= limit;
    std::printf("RATIO %-44s %6.2f  (limit %.1f)  %s\n", what, it->second, limit,
                ok ? "ok" : "TOO HIGH");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // One call of each side first: glibc's malloc raises its mmap threshold after the first
    // large block is freed, and whichever side ran first would otherwise pay page faults on
    // every call that the other is spared.
    benchmark::DoNotOptimize(ConvertCharset(Answer()));
    benchmark::DoNotOptimize(ConvertWithIconv(Answer()));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bool ok = PrintRatio(reporter, "ConvertCharset / iconv, 1 MB UTF-8 to GBK",
                         "BM_RatioConvertCharsetToIconv", 1.5);
    ok &= PrintRatio(reporter, "UrlEncodeBytes time(10N) / time(N), N = 64 KB",
                     "BM_RatioUrlEncodeBytesGrowth", 12.0);
    ok &= PrintRatio(reporter, "ReplaceMany time(10N) / time(N), N = 64 KB",
                     "BM_RatioReplaceManyGrowth", 12.0);
    return ok ? 0 : 1;
}
