// JsonDocument against RapidJSON and nlohmann::ordered_json on the same inputs in one run.
// Our time counts the GBK conversion (the document takes and gives GBK texts); beside it the
// parser or writer alone (on UTF-16 already converted) and the conversion alone show where
// the time goes. At the end the ratios are printed with their limits: at most 3x RapidJSON
// on every input, and the 100,000-member object at most 12x the 10,000-member one. The exit
// code is 1 when a limit is exceeded.

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "platform/codepage/CodePage.h"
#include "platform/runtime/NumberText.h"
#include "toolkit/JsonDocument.h"
#include "toolkit/detail/JsonParser.h"
#include "toolkit/detail/JsonUnicode.h"
#include "toolkit/detail/JsonWriter.h"

namespace {

// By default RapidJSON neither checks the encoding nor rounds each number to the nearest double.
// These flags turn both on and so add to the RapidJSON time that the ratios divide by; without
// them the ratios would rise.
constexpr unsigned kRapidFlags =
    rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag;

// One input in the three forms the parsers take.
struct Input {
    // Part of the benchmark names, and also compared with "quote" and "object100k" to choose
    // special handling, so a renamed input needs those comparisons changed too.
    std::string name;
    std::u16string utf16;
    std::string utf8;
    Text gbk;
};

std::string ToUtf8(const std::u16string& text) {
    // Three bytes per UTF-16 unit is the upper bound: a single unit needs at most 3 bytes, and a
    // surrogate pair needs 4 for its two units. One conversion call is therefore enough, with no
    // size query first.
    std::string out(3 * text.size(), '\0');
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// The UTF-8 length of UTF-16 text without surrogates.
std::size_t Utf8Length(std::u16string_view text) {
    std::size_t n = 0;
    // For example 'a' counts 1, U+00E9 counts 2 and U+4E2D counts 3. Each half of a surrogate pair
    // would count 3, making 6 where UTF-8 needs 4.
    for (char16_t c : text) n += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    return n;
}

// Copies each char into one UTF-16 unit without decoding, which is right for ASCII only. Chinese
// text has to come from u"" literals instead.
std::u16string Widen(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

Input MakeInput(std::string name, std::u16string utf16) {
    Input input{std::move(name), std::move(utf16), {}, {}};
    // Both conversions read input.utf16, because the parameter utf16 has already been moved from.
    // All three forms thus hold the same text.
    input.utf8 = ToUtf8(input.utf16);
    input.gbk = json_detail::UnicodeToGbk(input.utf16);
    return input;
}

// Each value sits in an array of one element, which is why the parse benchmarks read the number
// 1.2340 as element 0 of "b".
std::u16string QuoteAnswer() {
    return u"{\"b\":[1.2340],\"se\":[1.2352],\"o\":[1.2301],\"p\":[1.2288],\"h\":[1.2415],"
           u"\"l\":[1.2199],\"t\":[\"2024-05-17 14:35:08\"],\"n\":[\"欧元美元\"],"
           u"\"v\":[152388],\"c\":[0.0052],\"cp\":[\"0.42%\"],\"s\":[\"EURUSD\"],"
           u"\"e\":[\"FX\"],\"st\":[\"1\"],\"code\":[\"200\"],\"msg\":[\"成功\"]}";
}

// About 1 MB of records: numbers, Chinese and ASCII strings with escapes, booleans, nulls,
// nested arrays and objects.
std::u16string MixedDocument() {
    static const char16_t* const kWords[] = {u"现货黄金", u"美原油",   u"欧元美元", u"英镑日元",
                                             u"澳元",     u"纽元瑞郎", u"白银",     u"恒生指数"};
    // The fixed seed gives the same document on every run of the program, so times from separate
    // runs can be compared.
    std::mt19937 rng(20240517);
    std::u16string text = u"{\"generated\":\"2024-05-17\",\"items\":[";
    std::size_t utf8Length = Utf8Length(text);
    // The length is tested only between records, so the last record is always whole and the text
    // passes 1,000,000 bytes by less than one record plus the closing brackets.
    for (int i = 0; utf8Length < 1000000; ++i) {
        const std::size_t start = text.size();
        if (i > 0) text += u',';
        // Gives 0 to 9999.999 in steps of 0.001: a remainder of 2345678 becomes 2345.678.
        const double price = static_cast<double>(rng() % 10000000) / 1000.0;
        // Gives -0.1 to 0.1: a remainder of 12500 becomes 2500 / 100000 = 0.025.
        const double change = (static_cast<double>(rng() % 20001) - 10000.0) / 100000.0;
        text += u"{\"id\":" + Widen(std::to_string(100000 + i)) + u",\"name\":\"" +
                kWords[rng() % 8] + u" " + kWords[rng() % 8] + u"\",\"symbol\":\"SYM" +
                Widen(std::to_string(rng() % 1000)) + u"\",\"price\":" +
                Widen(NumberToText(price)) + u",\"change\":" + Widen(NumberToText(change)) +
                u",\"open\":" + (rng() % 2 ? u"true" : u"false") +
                u",\"note\":\"line \\\"quoted\\\"\\n\\tpath C:\\\\data\\u4e2d\",\"levels\":[" +
                Widen(NumberToText(price * 0.99)) + u"," + Widen(NumberToText(price * 1.01)) +
                u"],\"meta\":{\"src\":\"行情\",\"seq\":" + Widen(std::to_string(rng() % 100000)) +
                u",\"extra\":null}}";
        // Measures only the record just appended. Counting the whole text again each time would
        // make the building quadratic.
        utf8Length += Utf8Length(std::u16string_view(text).substr(start));
    }
    text += u"]}";
    return text;
}

// Every name is different, so no member replaces another. A count of 4 gives
// {"member0":"值0","member1":1,"member2":2,"member3":"值3"}: every third value is a string, the
// others are whole numbers.
std::u16string ObjectOfMembers(int count) {
    std::u16string text = u"{";
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += u',';
        text +=
            u"\"member" + Widen(std::to_string(i)) + u"\":" +
            (i % 3 == 0 ? u"\"值" + Widen(std::to_string(i)) + u"\"" : Widen(std::to_string(i)));
    }
    return text + u"}";
}

std::u16string ArrayOfNumbers(int count) {
    std::mt19937 rng(7);
    std::u16string text = u"[";
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += u',';
        // The remainder is shifted to -1000000 to 999999. Every fourth element stays whole and the
        // others get up to three decimals: 1234567 becomes 234567 or 234.567.
        const double value =
            (static_cast<double>(rng() % 2000000) - 1000000.0) / (i % 4 == 0 ? 1.0 : 1000.0);
        text += Widen(NumberToText(value));
    }
    return text + u"]";
}

// Built once, on the first call, and shared from then on. The order matters, because main takes
// element 1 as the mixed document.
const std::vector<Input>& Inputs() {
    static const std::vector<Input> inputs = {
        MakeInput("quote", QuoteAnswer()),
        MakeInput("mixed1MB", MixedDocument()),
        MakeInput("object10k", ObjectOfMembers(10000)),
        MakeInput("object100k", ObjectOfMembers(100000)),
        MakeInput("numbers1M", ArrayOfNumbers(1000000)),
    };
    return inputs;
}

// The quote answer is read as the application reads it: parse, then the value "b[0]".
void OursParse(benchmark::State& state, const Input& input) {
    const bool quote = input.name == "quote";
    for (auto _ : state) {
        // A new document in each iteration, so building and freeing the tree is part of the time.
        // The two peers' parse benchmarks do the same.
        JsonDocument doc;
        benchmark::DoNotOptimize(doc.Parse(input.gbk));
        if (quote) benchmark::DoNotOptimize(doc.GetText("b[0]"));
    }
}

void OursParserOnly(benchmark::State& state, const Input& input) {
    for (auto _ : state) {
        json_detail::JsonValue value;
        json_detail::JsonSyntaxError error;
        benchmark::DoNotOptimize(json_detail::ParseJsonText(input.utf16, value, error));
    }
}

// The conversions that OursParse makes: the text, and for the quote answer also the path
// and the value read.
void OursGbkToUnicode(benchmark::State& state, const Input& input) {
    const bool quote = input.name == "quote";
    for (auto _ : state) {
        benchmark::DoNotOptimize(json_detail::GbkToUnicode(input.gbk));
        if (quote) {
            benchmark::DoNotOptimize(json_detail::GbkToUnicode("b[0]"));
            // The literal is the 1.2340 of the quote answer without its trailing zero, so this
            // converts one short value back to GBK.
            benchmark::DoNotOptimize(json_detail::UnicodeToGbk(u"1.234"));
        }
    }
}

void RapidParse(benchmark::State& state, const Input& input) {
    const bool quote = input.name == "quote";
    for (auto _ : state) {
        rapidjson::Document doc;
        doc.Parse<kRapidFlags>(input.utf8.data(), input.utf8.size());
        // A run marked with an error is left out by RatioReporter, so its time reads as 0 and main
        // skips the ratios of that input.
        if (doc.HasParseError()) state.SkipWithError("RapidJSON refused the input");
        if (quote) benchmark::DoNotOptimize(doc["b"][0].GetDouble());
        benchmark::DoNotOptimize(doc);
    }
}

void NlohmannParse(benchmark::State& state, const Input& input) {
    const bool quote = input.name == "quote";
    for (auto _ : state) {
        nlohmann::ordered_json doc = nlohmann::ordered_json::parse(input.utf8);
        if (quote) benchmark::DoNotOptimize(doc["b"][0].get<double>());
        benchmark::DoNotOptimize(doc);
    }
}

// The document is parsed once, before the timed loop. Only the writing and the conversion to GBK
// are measured.
void OursToText(benchmark::State& state, const Input& input) {
    JsonDocument doc;
    (void)doc.Parse(input.gbk);
    for (auto _ : state) benchmark::DoNotOptimize(doc.ToText());
}

void OursWriterOnly(benchmark::State& state, const Input& input) {
    json_detail::JsonValue value;
    json_detail::JsonSyntaxError error;
    (void)json_detail::ParseJsonText(input.utf16, value, error);
    for (auto _ : state) {
        // A new string each time, so that the cost of growing it is counted, as it is for the new
        // StringBuffer in RapidToText.
        std::u16string out;
        json_detail::AppendJsonText(value, out);
        benchmark::DoNotOptimize(out);
    }
}

void OursUnicodeToGbk(benchmark::State& state, const Input& input) {
    json_detail::JsonValue value;
    json_detail::JsonSyntaxError error;
    (void)json_detail::ParseJsonText(input.utf16, value, error);
    // The text converted is the writer's own output, not the input, since escapes and number forms
    // may be written differently there.
    std::u16string text;
    json_detail::AppendJsonText(value, text);
    for (auto _ : state) benchmark::DoNotOptimize(json_detail::UnicodeToGbk(text));
}

void RapidToText(benchmark::State& state, const Input& input) {
    rapidjson::Document doc;
    doc.Parse<kRapidFlags>(input.utf8.data(), input.utf8.size());
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        // Accept walks the tree and sends each value to the writer, which fills the buffer with
        // UTF-8. No GBK conversion is part of this time.
        doc.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
}

void NlohmannToText(benchmark::State& state, const Input& input) {
    const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(input.utf8);
    for (auto _ : state) benchmark::DoNotOptimize(doc.dump());
}

// Keeps every benchmark's time per iteration (in microseconds) for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // The fastest repetition counts: the machine is shared, and noise only adds time.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions the library also reports aggregates such as mean and standard
            // deviation. They must be left out: a standard deviation is usually far smaller than
            // the times and would be taken for the fastest one.
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            // The accumulated time is in seconds over all iterations, whatever unit the table
            // shows: 0.6 s over 200 iterations gives 3000 microseconds.
            const double micros =
                run.real_accumulated_time / static_cast<double>(run.iterations) * 1e6;
            // function_name is the name as registered, without the suffix for repetitions, so the
            // repetitions share one key and main can look it up. emplace leaves an existing entry
            // alone, and the next line lowers it if this repetition was faster.
            const auto [at, added] = micros_.emplace(run.run_name.function_name, micros);
            if (!added) at->second = std::min(at->second, micros);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Returns 0 for a benchmark that did not run or failed. PrintRatio and main take 0 as "no
    // figure", which also keeps it from being a divisor.
    double Micros(const std::string& name) const {
        const auto found = micros_.find(name);
        return found == micros_.end() ? 0 : found->second;
    }

  private:
    std::map<std::string, double> micros_;
};

// Prints one ratio; false when it exceeds its limit (0: no limit).
bool PrintRatio(const char* label, double ours, double peer, double limit) {
    if (ours == 0 || peer == 0) return true;  // not run (filtered out)
    const double ratio = ours / peer;
    const bool ok = limit == 0 || ratio <= limit;
    if (limit > 0) {
        // The limit is printed without decimals, which suits 3 and 12; a fractional limit would be
        // shown rounded though compared exactly.
        std::printf("  %-44s %8.2f  (limit %.0f) %s\n", label, ratio, limit, ok ? "ok" : "OVER");
    } else {
        std::printf("  %-44s %8.2f\n", label, ratio);
    }
    return ok;
}

}  // namespace

// Registers the benchmarks, runs them through RatioReporter, then works out the ratios from the
// times it kept. The names given to add are the keys looked up afterwards, so both places must
// change together. Ratios left out by a filter do not affect the exit code.
int main(int argc, char** argv) {
    using Function = void (*)(benchmark::State&, const Input&);
    // The fastest of three repetitions counts; the slow peer's run on the large object once.
    const auto add = [](const std::string& name, Function function, const Input& input,
                        bool once = false) {
        auto* added = benchmark::RegisterBenchmark(name.c_str(), function, input);
        added->Unit(benchmark::kMicrosecond);
        if (once) {
            added->Iterations(1)->Repetitions(1);
        } else {
            // The single repetitions must be reported, because RatioReporter ignores aggregates
            // and would otherwise have no times.
            added->Repetitions(3)->ReportAggregatesOnly(false);
        }
    };
    for (const Input& input : Inputs()) {
        const std::string prefix = "Parse/" + input.name;
        add(prefix + "/ours", OursParse, input);
        add(prefix + "/oursParserOnly", OursParserOnly, input);
        add(prefix + "/oursGbkToUnicode", OursGbkToUnicode, input);
        add(prefix + "/rapidjson", RapidParse, input);
        // ordered_json finds each new member by a linear search: 100,000 of them take seconds.
        add(prefix + "/nlohmannOrdered", NlohmannParse, input, input.name == "object100k");
    }
    const Input& mixed = Inputs()[1];
    add("ToText/mixed1MB/ours", OursToText, mixed);
    add("ToText/mixed1MB/oursWriterOnly", OursWriterOnly, mixed);
    add("ToText/mixed1MB/oursUnicodeToGbk", OursUnicodeToGbk, mixed);
    add("ToText/mixed1MB/rapidjson", RapidToText, mixed);
    add("ToText/mixed1MB/nlohmannOrdered", NlohmannToText, mixed);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    bool ok = true;
    std::printf("\nRatios to RapidJSON (time / RapidJSON's time):\n");
    std::vector<std::string> cases;
    for (const Input& input : Inputs()) cases.push_back("Parse/" + input.name);
    cases.push_back("ToText/mixed1MB");
    for (const std::string& c : cases) {
        const double rapid = reporter.Micros(c + "/rapidjson");
        if (rapid == 0) continue;  // filtered out
        const bool isParse = c.rfind("Parse/", 0) == 0;
        std::printf("%s (RapidJSON %.1f us)\n", c.c_str(), rapid);
        // Only this ratio can fail the run. The three after it pass a limit of 0, show where the
        // time goes, and have their results ignored.
        ok &= PrintRatio("ours, GBK conversion included", reporter.Micros(c + "/ours"), rapid, 3);
        PrintRatio(isParse ? "our parser alone" : "our writer alone",
                   reporter.Micros(c + (isParse ? "/oursParserOnly" : "/oursWriterOnly")), rapid,
                   0);
        PrintRatio("our GBK conversion alone",
                   reporter.Micros(c + (isParse ? "/oursGbkToUnicode" : "/oursUnicodeToGbk")),
                   rapid, 0);
        PrintRatio("nlohmann::ordered_json", reporter.Micros(c + "/nlohmannOrdered"), rapid, 0);
    }
    const double small = reporter.Micros("Parse/object10k/ours");
    const double large = reporter.Micros("Parse/object100k/ours");
    // Both sizes are needed for a growth figure, so a filter that drops either one drops the whole
    // block.
    if (small > 0 && large > 0) {
        std::printf("Growth from 10,000 to 100,000 members:\n");
        // The large object takes the place of "ours" and the small one that of the peer. Ten times
        // the members gives about 10 for linear work and near 100 for quadratic work, so 12 leaves
        // a fifth for noise and cache effects.
        ok &= PrintRatio("ours, GBK conversion included", large, small, 12);
        PrintRatio("our parser alone", reporter.Micros("Parse/object100k/oursParserOnly"),
                   reporter.Micros("Parse/object10k/oursParserOnly"), 0);
        PrintRatio("RapidJSON", reporter.Micros("Parse/object100k/rapidjson"),
                   reporter.Micros("Parse/object10k/rapidjson"), 0);
        PrintRatio("nlohmann::ordered_json", reporter.Micros("Parse/object100k/nlohmannOrdered"),
                   reporter.Micros("Parse/object10k/nlohmannOrdered"), 0);
    }
    std::printf(ok ? "All limits held.\n" : "A limit was exceeded.\n");
    return ok ? 0 : 1;
}
