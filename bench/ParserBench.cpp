// Throughput of the status reply parsers over a fixed corpus of varied replies,
// generated here from a seeded generator: text replies with every field kind,
// unknown tags and mixed case, binary replies with several records. Reported as
// replies per second (items) and bytes per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "status/StatusDecode.h"
#include "status/StatusReply.h"

namespace {

// The result runs from 00 to max inclusive, so a max of 0x12 gives 00 to 12. A max above 255 would
// need a third digit, which the three-byte buffer cuts off.
std::string Hex(std::mt19937& rng, int max) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(rng() % (max + 1)));
    return text;
}

std::string TextReply(std::mt19937& rng) {
    std::string r = "@BDC ST\r\n";
    r += (rng() % 4 == 0 ? "st:" : "ST:") + Hex(rng, 8) + ";";
    if (rng() % 3) r += "ER:" + Hex(rng, 0x12) + ";";
    if (rng() % 4) {
        r += "IQ:";
        const int items = 1 + rng() % 7;
        for (int i = 0; i < items; ++i) {
            // Three picks in ten put a word among the hex pairs, one of them in lower case. Each
            // item is two characters wide with no separator, so 1 to 7 items make 2 to 14
            // characters.
            const unsigned pick = rng() % 10;
            r += pick == 0 ? "NA" : pick == 1 ? "RE" : pick == 2 ? "we" : Hex(rng, 0x64);
        }
        r += ";";
    }
    if (rng() % 2) {
        r += "WR:";
        const int codes = 1 + rng() % 10;
        // Commas go between codes and not after the last: with three codes, i = 0 and 1 add one
        // and i = 2 does not.
        for (int i = 0; i < codes; ++i) r += Hex(rng, 0x30) + (i + 1 < codes ? "," : "");
        r += ";";
    }
    if (rng() % 3 == 0) r += "XY:" + Hex(rng, 255) + ";";
    r += "RV:" + std::string(1, "0123456789ABCDEF"[rng() % 16]) + ";";
    r += "TC:" + Hex(rng, 255) + Hex(rng, 255) + ";";
    if (rng() % 2) r += "RC:00;";
    r += rng() % 2 ? '\x0C' : '\xFF';
    return r;
}

// Builds up to five filler records, each a tag byte from 0x01 to 0x40, a length from 0 to 15 and
// that many random bytes, then one record tagged 0xFE with a single value byte from 0 to 39, and a
// closing 0xFF. A filler tag cannot be 0xFE but filler data can, so a parser has to step over
// records by their length to find the right one.
std::string BinaryReply(std::mt19937& rng) {
    std::string r = "hbm";
    const int before = rng() % 6;
    for (int i = 0; i < before; ++i) {
        const int n = rng() % 16;
        r += static_cast<char>(1 + rng() % 0x40);
        r += static_cast<char>(n);
        for (int j = 0; j < n; ++j) r += static_cast<char>(rng());
    }
    r += '\xFE';
    r += '\x01';
    r += static_cast<char>(rng() % 40);
    r += '\xFF';
    return r;
}

std::vector<std::string> MakeCorpus(std::string (*make)(std::mt19937&), unsigned seed) {
    std::vector<std::string> corpus;
    std::mt19937 rng(seed);
    for (int i = 0; i < 4096; ++i) corpus.push_back(make(rng));
    return corpus;
}

// One corpus serves both text benchmarks, so their figures cover the same replies and can be set
// against each other.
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

void BM_ParseStatusReply(benchmark::State& state) {
    const auto& corpus = TextCorpus();
    size_t parsed = 0;
    for (auto _ : state) {
        for (const std::string& r : corpus) {
            StatusReply reply;
            // The return value is added up as a number, so the check after the loop holds only if
            // each success counts as exactly 1.
            parsed += ParseStatusReply(&reply, r.data(), static_cast<int>(r.size()));
            benchmark::DoNotOptimize(reply);
        }
    }
    if (parsed != corpus.size() * state.iterations()) state.SkipWithError("a generated text reply did not parse");
    state.SetItemsProcessed(state.iterations() * corpus.size());
    state.SetBytesProcessed(state.iterations() * TotalBytes(corpus));
}
BENCHMARK(BM_ParseStatusReply);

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
            // The lookup is fed from the decode, so keeping its result in use keeps the decoded
            // kind and number in use as well.
            LookupStatusRecord(decoded.nKind, decoded.nStatusNo, &lookup);
            benchmark::DoNotOptimize(lookup);
        }
    }
    state.SetItemsProcessed(state.iterations() * corpus.size());
    state.SetBytesProcessed(state.iterations() * TotalBytes(corpus));
}
BENCHMARK(BM_DecodeTextToRecord);

}  // namespace

// Defines main, which runs the benchmarks registered in all linked files, so another file linked
// here must not define its own.
BENCHMARK_MAIN();
