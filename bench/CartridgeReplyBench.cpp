// Throughput of the cartridge reply parsers over generated replies: "II:" replies
// with the fields of two cartridges in a shuffled order, mixed case and vendor
// texts of varied length, and "IR:" replies with values, "NAVL" and "BUSY".
// Linked into the status parser benchmark, which provides the main function.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "status/CartridgeReply.h"

namespace {

// Draws a number below 16 to the power of digits and prints it zero-padded in upper case: with 4
// digits the modulus is 1 << 16, and 0x2F comes out as 002F. The digits must stay within 1 to 7,
// since the buffer holds 7 characters and the terminator.
std::string Hex(std::mt19937& rng, int digits) {
    char text[8];
    std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(rng() % (1u << (4 * digits))));
    return text;
}

std::string Cartridge(std::mt19937& rng) {
    std::vector<std::string> fields = {
        "TSH:" + Hex(rng, 4), "PDY:" + Hex(rng, 2), "PDM:" + Hex(rng, 2), "IC1:" + Hex(rng, 4), "IC2:" + Hex(rng, 4),
        "IK1:" + Hex(rng, 2), "IK2:" + Hex(rng, 2), "TOV:" + Hex(rng, 2), "TVU:" + Hex(rng, 2),
    };
    std::shuffle(fields.begin(), fields.end(), rng);
    // Keeps 4 to 9 of the nine fields. The shuffle has to come first, so that the cut drops random
    // fields and not the last ones in the list.
    fields.resize(4 + rng() % 6);
    std::string r;
    for (std::string& f : fields) {
        // About one field in four goes to lower case, tag and hex digits alike. Setting bit 0x20
        // changes just the letters here: digits and the colon already carry it.
        if (rng() % 4 == 0)
            std::transform(f.begin(), f.end(), f.begin(), [](char c) { return static_cast<char>(c | 0x20); });
        r += f + ";";
    }
    r += "LOG:VESKA" + std::string(rng() % 40, 'x') + ";";
    return r;
}

std::string IIReply(std::mt19937& rng) {
    std::string r = "@BDC PS\r\nII:00;" + Cartridge(rng) + Cartridge(rng);
    if (rng() % 2) r += '\x0C';
    return r;
}

std::string IRReply(std::mt19937& rng) {
    // Two of the eight picks put a word in place of the second number, so about a quarter of the
    // replies take that form.
    const unsigned pick = rng() % 8;
    const std::string slot = pick == 0 ? "NAVL" : pick == 1 ? "BUSY" : Hex(rng, 4);
    return "@BDC PS\r\nIR:" + Hex(rng, 4) + slot + ";";
}

std::vector<std::string> MakeCorpus(std::string (*make)(std::mt19937&), unsigned seed) {
    std::vector<std::string> corpus;
    std::mt19937 rng(seed);
    for (int i = 0; i < 4096; ++i) corpus.push_back(make(rng));
    return corpus;
}

size_t TotalBytes(const std::vector<std::string>& corpus) {
    size_t total = 0;
    for (const std::string& r : corpus) total += r.size();
    return total;
}

void BM_ParseIIReply(benchmark::State& state) {
    // Built on the first call and kept, because the benchmark library may run this function
    // several times while it settles the iteration count.
    static const std::vector<std::string> corpus = MakeCorpus(IIReply, 3);
    size_t parsed = 0;
    for (auto _ : state) {
        for (const std::string& r : corpus) {
            KTAG_INFO records[2];
            parsed += ParseIIReply(r.data(), static_cast<int>(r.size()), records) == 1;
            benchmark::DoNotOptimize(records);
        }
    }
    // Checked once, after the timed loop: a single failed parse turns the whole run into an error
    // instead of a misleading figure.
    if (parsed != corpus.size() * state.iterations()) state.SkipWithError("a generated II: reply did not parse");
    state.SetItemsProcessed(state.iterations() * corpus.size());
    state.SetBytesProcessed(state.iterations() * TotalBytes(corpus));
}
BENCHMARK(BM_ParseIIReply);

void BM_ParseIRReply(benchmark::State& state) {
    static const std::vector<std::string> corpus = MakeCorpus(IRReply, 4);
    for (auto _ : state) {
        for (const std::string& r : corpus) {
            int first = -1, second = -1;
            benchmark::DoNotOptimize(ParseIRReply(r.data(), static_cast<int>(r.size()), &first, &second));
            benchmark::DoNotOptimize(first);
            benchmark::DoNotOptimize(second);
        }
    }
    state.SetItemsProcessed(state.iterations() * corpus.size());
    state.SetBytesProcessed(state.iterations() * TotalBytes(corpus));
}
BENCHMARK(BM_ParseIRReply);

}  // namespace
