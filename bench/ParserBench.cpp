// Throughput of the status reply parsers over a fixed corpus of varied replies,
// generated here from a seeded generator: text replies with every field kind,
// unknown tags and mixed case, binary replies with several records. Reported as
// replies per second (items, per core: CPU time) and bytes per second. The text
// parser and the whole path from reply to record also run with the parser as it
// was before its rewrite and the table walks (bench/ReferenceDecode.h), and the closing table
// gives each figure beside that baseline, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/ReferenceDecode.h"
#include "status/StatusDecode.h"
#include "status/StatusReply.h"

namespace {

// Two upper-case hex digits for a random value from 0 to max: Hex(rng, 0x12) gives "00" to "12".
// The buffer holds the two digits and the terminating NUL, so max must stay at 255 or below.
std::string Hex(std::mt19937& rng, int max) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(rng() % (max + 1)));
    return text;
}

// The fields are drawn independently, so the replies differ in length and in which fields they
// carry. ST, RV and TC are in every reply; the others come and go with their own odds, such as two
// in three for ER.
std::string TextReply(std::mt19937& rng) {
    std::string r = "@BDC ST\r\n";
    r += (rng() % 4 == 0 ? "st:" : "ST:") + Hex(rng, 8) + ";";
    if (rng() % 3) r += "ER:" + Hex(rng, 0x12) + ";";
    if (rng() % 4) {
        r += "IQ:";
        // One to seven items of two characters each with no separator, so the field holds 2 to 14
        // characters. Three picks in ten give a letter pair, one of them in lower case; the rest
        // give hex from 00 to 64.
        const int items = 1 + rng() % 7;
        for (int i = 0; i < items; ++i) {
            const unsigned pick = rng() % 10;
            r += pick == 0 ? "NA" : pick == 1 ? "RE" : pick == 2 ? "we" : Hex(rng, 0x64);
        }
        r += ";";
    }
    if (rng() % 2) {
        r += "WR:";
        const int codes = 1 + rng() % 10;
        // The comma goes between codes and not after the last: three codes could give "05,1A,30"
        // before the closing semicolon.
        for (int i = 0; i < codes; ++i) r += Hex(rng, 0x30) + (i + 1 < codes ? "," : "");
        r += ";";
    }
    if (rng() % 3 == 0) r += "XY:" + Hex(rng, 255) + ";";
    r += "RV:" + std::string(1, "0123456789ABCDEF"[rng() % 16]) + ";";
    r += "TC:" + Hex(rng, 255) + Hex(rng, 255) + ";";
    if (rng() % 2) r += "RC:00;";
    // Both end bytes occur, about equally often, so that neither way of ending a reply goes
    // unmeasured.
    r += rng() % 2 ? '\x0C' : '\xFF';
    return r;
}

// Up to five records of tag, length and payload come before the status record FE 01 and its value,
// 0 to 39. One record with a 2-byte payload makes 3 + 4 + 3 + 1 = 11 bytes.
std::string BinaryReply(std::mt19937& rng) {
    std::string r = "hbm";
    const int before = rng() % 6;
    for (int i = 0; i < before; ++i) {
        const int n = rng() % 16;
        // Tags run from 1 to 0x40, so none of these records can be taken for the FE record or the
        // FF end byte.
        r += static_cast<char>(1 + rng() % 0x40);
        r += static_cast<char>(n);
        // The payload is the low byte of each draw and may itself be FE, FF or 0. A reader must
        // therefore step by the length byte, and the reply's size has to be passed along with its
        // data.
        for (int j = 0; j < n; ++j) r += static_cast<char>(rng());
    }
    r += '\xFE';
    r += '\x01';
    r += static_cast<char>(rng() % 40);
    r += '\xFF';
    return r;
}

// The fixed seed gives a build the same 4096 replies on each run, and the varied replies keep one
// easily predicted input from setting the figure.
std::vector<std::string> MakeCorpus(std::string (*make)(std::mt19937&), unsigned seed) {
    std::vector<std::string> corpus;
    std::mt19937 rng(seed);
    for (int i = 0; i < 4096; ++i) corpus.push_back(make(rng));
    return corpus;
}

// Built at the first call and then shared, so the current and the reference parser read the very
// same replies. The benchmarks call this before their timed loop, which keeps the generation out
// of the figures.
const std::vector<std::string>& TextCorpus() {
    static const std::vector<std::string> corpus = MakeCorpus(TextReply, 1);
    return corpus;
}
const std::vector<std::string>& BinaryCorpus() {
    static const std::vector<std::string> corpus = MakeCorpus(BinaryReply, 2);
    return corpus;
}

size_t TotalBytes(const std::vector<std::string>& corpus) {
    size_t total = 0;
    for (const std::string& r : corpus) total += r.size();
    return total;
}

// Both text parsers fit this type, so they run through the same loop and differ only in the
// function called.
typedef int (*PFN_PARSE)(StatusReply*, const char*, int);

void ParseText(benchmark::State& state, PFN_PARSE parse) {
    const auto& corpus = TextCorpus();
    size_t parsed = 0;
    for (auto _ : state) {
        for (const std::string& r : corpus) {
            // A fresh reply for each parse, so that nothing is carried over from the one before.
            StatusReply reply;
            parsed += parse(&reply, r.data(), static_cast<int>(r.size()));
            // Makes the result count as used; otherwise the compiler could drop work whose outcome
            // nobody reads.
            benchmark::DoNotOptimize(reply);
        }
    }
    // The parser's return values are summed, so a 1 for each reply gives 4096 per iteration. A
    // single 0 makes the sum fall short and marks the run as failed, and CRateReporter keeps no
    // rate for such a run.
    if (parsed != corpus.size() * state.iterations()) state.SkipWithError("a generated text reply did not parse");
    state.SetItemsProcessed(state.iterations() * corpus.size());
    state.SetBytesProcessed(state.iterations() * TotalBytes(corpus));
}

void BM_ParseStatusReply(benchmark::State& state) { ParseText(state, ParseStatusReply); }
// With five repetitions only the aggregates are reported, and the closing table takes their
// median, which one disturbed repetition hardly moves.
BENCHMARK(BM_ParseStatusReply)->Repetitions(5)->ReportAggregatesOnly(true);
void BM_ReferenceParseStatusReply(benchmark::State& state) { ParseText(state, ReferenceParseStatusReply); }
BENCHMARK(BM_ReferenceParseStatusReply)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ParseBinaryStatus(benchmark::State& state) {
    const auto& corpus = BinaryCorpus();
    size_t found = 0;
    for (auto _ : state) {
        for (const std::string& r : corpus) {
            int statusNo = 0;
            found += ParseBinaryStatus(&statusNo, r.data(), static_cast<int>(r.size()));
            benchmark::DoNotOptimize(statusNo);
        }
    }
    if (found != corpus.size() * state.iterations()) state.SkipWithError("a generated binary reply had no status");
    state.SetItemsProcessed(state.iterations() * corpus.size());
    state.SetBytesProcessed(state.iterations() * TotalBytes(corpus));
}
// Run without repetitions and without a reference counterpart, so it shows in the console output
// but not in the closing table.
BENCHMARK(BM_ParseBinaryStatus);

// The whole pure path of a text status read: parse, code table, ink indication,
// record lookup.
void BM_DecodeTextToRecord(benchmark::State& state) {
    const auto& corpus = TextCorpus();
    for (auto _ : state) {
        for (const std::string& r : corpus) {
            DECODED_STATUS decoded;
            DecodeStatusReply(0x00000004, r.data(), static_cast<int>(r.size()), &decoded);
            STATUS_LOOKUP lookup;
            LookupStatusRecord(decoded.nKind, decoded.nStatusNo, &lookup);
            benchmark::DoNotOptimize(lookup);
        }
    }
    state.SetItemsProcessed(state.iterations() * corpus.size());
    state.SetBytesProcessed(state.iterations() * TotalBytes(corpus));
}
BENCHMARK(BM_DecodeTextToRecord)->Repetitions(5)->ReportAggregatesOnly(true);

// The same path as DecodeStatusReply and LookupStatusRecord take it for a text
// channel, with the earlier parser and table walks.
void BM_ReferenceDecodeTextToRecord(benchmark::State& state) {
    const auto& corpus = TextCorpus();
    for (auto _ : state) {
        for (const std::string& r : corpus) {
            DECODED_STATUS decoded = {};
            // GetChannelKind here and GetInkIndication below are the current functions, not
            // reference versions, so the comparison is about the parser and the table walks.
            decoded.nKind = GetChannelKind(0x00000004);
            // These stay at -1 when the reply does not parse, and the lookup below then asks for
            // record -1 straight away.
            decoded.nStatusNo = -1;
            decoded.nCodeRow = -1;
            StatusReply reply;
            if (ReferenceParseStatusReply(&reply, r.data(), static_cast<int>(r.size()))) {
                const uint16_t statusNo = ReferenceMatchStatusCode(reply, &decoded.nCodeRow);
                // The ink indication needs the matched status number, and must be set before the
                // reply is copied into decoded.
                reply.InkIndication = GetInkIndication(reply, statusNo);
                decoded.reply = reply;
                decoded.bReply = 1;
                decoded.nStatusNo = statusNo;
            }
            STATUS_LOOKUP lookup;
            lookup.nStatusNo = decoded.nStatusNo;
            lookup.bFallback = 0;
            lookup.nFirstIndex = ReferenceFindStatusRecord(static_cast<uint16_t>(decoded.nKind), decoded.nStatusNo);
            lookup.nIndex = lookup.nFirstIndex;
            // A status number without a record falls back to record -1 of the same kind. For a
            // number 37 with no record, nFirstIndex keeps the failed search's negative result,
            // nStatusNo becomes -1 and nIndex is that of the fallback record.
            if (lookup.nIndex < 0) {
                lookup.bFallback = 1;
                lookup.nStatusNo = -1;
                lookup.nIndex = ReferenceFindStatusRecord(static_cast<uint16_t>(decoded.nKind), -1);
            }
            benchmark::DoNotOptimize(lookup);
        }
    }
    state.SetItemsProcessed(state.iterations() * corpus.size());
    state.SetBytesProcessed(state.iterations() * TotalBytes(corpus));
}
BENCHMARK(BM_ReferenceDecodeTextToRecord)->Repetitions(5)->ReportAggregatesOnly(true);

// Shows the runs as usual and keeps each one's replies per second for the
// closing table.
class CRateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // The library adds this counter for runs that called SetItemsProcessed.
            auto found = run.counters.find("items_per_second");
            if (found == run.counters.end() || run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Mean and deviation carry the same function name as the median and would overwrite
            // it, so they are left out. function_name lacks the suffix that the repetitions add to
            // the full name, so the keys match the plain names given in main.
            if (median || run.run_type == Run::RT_Iteration)
                m_rates[run.run_name.function_name + (median ? "_median" : "")] = found->second;
        }
    }
    // The median of the repetitions when there are several, else the one run.
    double Rate(const std::string& name) const {
        auto found = m_rates.find(name + "_median");
        if (found == m_rates.end()) found = m_rates.find(name);
        // A benchmark that did not run or failed gives 0, which PrintFigure takes as no figure.
        return found == m_rates.end() ? 0 : found->second;
    }

private:
    std::map<std::string, double> m_rates;
};

// Prints nothing unless both rates exist, for instance when a filter on the command line left one
// out. Rates of 12e6 and 4e6 print as 12.00, 4.00 and a ratio of 3.00; above 1 the current code is
// the faster.
void PrintFigure(const CRateReporter& rates, const char* label, const char* now, const char* before) {
    const double a = rates.Rate(now);
    const double b = rates.Rate(before);
    if (a <= 0 || b <= 0) return;
    std::printf("%-34s %8.2f M/s   baseline %8.2f M/s   ratio %5.2f\n", label, a / 1e6, b / 1e6, a / b);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has taken its own flags out of argv, so whatever is left is a mistyped option.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CRateReporter rates;
    benchmark::RunSpecifiedBenchmarks(&rates);
    benchmark::Shutdown();
    std::printf("\nText replies, per core, beside the code before its rewrite (same run):\n");
    // The names must equal the benchmark functions' names; after a rename on one side the line
    // would silently vanish from the table.
    PrintFigure(rates, "text reply parser", "BM_ParseStatusReply", "BM_ReferenceParseStatusReply");
    PrintFigure(rates, "reply to status record", "BM_DecodeTextToRecord", "BM_ReferenceDecodeTextToRecord");
    return 0;
}
