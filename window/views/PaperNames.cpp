#include "window/views/PaperNames.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "foundation/PrinterHandle.h"

namespace {

// A driver's counts are its own: beyond these the answer is taken as nothing
// listed rather than a buffer of that size.
constexpr int kMaxBins = 256;
constexpr int kMaxPapers = 1024;
// DC_PAPERNAMES fills 64 characters per paper, without a NUL when the name
// takes them all.
constexpr int kPaperNameChars = 64;
// dmDriverExtra is a WORD: no driver's DEVMODE is larger than this.
constexpr LONG kMaxDevModeSize = static_cast<LONG>(sizeof(DEVMODEA)) + 0xFFFF;
// The DEVMODE must reach the fields set for each source.
constexpr LONG kMinDevModeSize = static_cast<LONG>(offsetof(DEVMODEA, dmDefaultSource) + sizeof(short));

// The driver's answer to one capability, read into a buffer of `limit` items
// of `itemSize` bytes at most. -> the item count, 0 when there is none or the
// driver answers a count out of bounds.
int ReadCapability(const char* device, const char* port, WORD capability, const DEVMODEA* mode, size_t itemSize,
                   int limit, std::unique_ptr<BYTE[]>* items) {
    const int count = DeviceCapabilitiesA(device, port, capability, nullptr, mode);
    if (count <= 0 || count > limit) return 0;
    items->reset(new (std::nothrow) BYTE[static_cast<size_t>(count) * itemSize]());
    if (!*items) return 0;
    const int filled = DeviceCapabilitiesA(device, port, capability, reinterpret_cast<LPSTR>(items->get()), mode);
    if (filled <= 0) return 0;
    return filled < count ? filled : count;
}

// The printer's default DEVMODE, at least sizeof(DEVMODEA) bytes and zeroed
// past what the driver wrote. Null when the printer cannot be opened or asked.
std::unique_ptr<BYTE[]> DefaultDevMode(const char* device) {
    CPrinterHandle printer;
    char* name = const_cast<char*>(device);
    if (!OpenPrinterA(name, printer.Put(), nullptr)) return nullptr;
    const LONG size = DocumentPropertiesA(nullptr, printer.Get(), name, nullptr, nullptr, 0);
    if (size < kMinDevModeSize || size > kMaxDevModeSize) return nullptr;
    const size_t allocated = size < static_cast<LONG>(sizeof(DEVMODEA)) ? sizeof(DEVMODEA) : static_cast<size_t>(size);
    std::unique_ptr<BYTE[]> mode(new (std::nothrow) BYTE[allocated]());
    if (!mode) return nullptr;
    DEVMODEA* devMode = reinterpret_cast<DEVMODEA*>(mode.get());
    if (DocumentPropertiesA(nullptr, printer.Get(), name, devMode, nullptr, DM_OUT_BUFFER) != IDOK) return nullptr;
    // The driver reads dmSize + dmDriverExtra bytes of what it is given.
    if (static_cast<size_t>(devMode->dmSize) + devMode->dmDriverExtra > allocated) return nullptr;
    return mode;
}

// The name of `code` among the papers of the source the DEVMODE selects.
int FindInSource(const char* device, const char* port, const DEVMODEA* mode, WORD code, CRefString* name) {
    std::unique_ptr<BYTE[]> names;
    const int nameCount = ReadCapability(device, port, DC_PAPERNAMES, mode, kPaperNameChars, kMaxPapers, &names);
    if (nameCount == 0) return 0;
    std::unique_ptr<BYTE[]> papers;
    const int paperCount = ReadCapability(device, port, DC_PAPERS, mode, sizeof(WORD), kMaxPapers, &papers);
    const int count = nameCount < paperCount ? nameCount : paperCount;
    for (int i = 0; i < count; ++i) {
        WORD paper;
        std::memcpy(&paper, papers.get() + i * sizeof(WORD), sizeof(paper));
        if (paper != code) continue;
        char text[kPaperNameChars + 1];
        std::memcpy(text, names.get() + i * kPaperNameChars, kPaperNameChars);
        text[kPaperNameChars] = '\0';
        *name = text;
        return 1;
    }
    return 0;
}

}  // namespace

int FindPaperName(const char* device, const char* port, WORD code, CRefString* name) {
    // An empty device names no printer.
    if (!device || !device[0] || !name) return 0;
    if (!port) port = "";
    std::unique_ptr<BYTE[]> bins;
    const int binCount = ReadCapability(device, port, DC_BINS, nullptr, sizeof(WORD), kMaxBins, &bins);
    if (binCount == 0) return 0;
    std::unique_ptr<BYTE[]> mode = DefaultDevMode(device);
    if (!mode) return 0;
    DEVMODEA* devMode = reinterpret_cast<DEVMODEA*>(mode.get());
    for (int i = 0; i < binCount; ++i) {
        WORD bin;
        std::memcpy(&bin, bins.get() + i * sizeof(WORD), sizeof(bin));
        devMode->dmDefaultSource = static_cast<short>(bin);
        devMode->dmFields = DM_DEFAULTSOURCE;
        if (FindInSource(device, port, devMode, code, name)) return 1;
    }
    return 0;
}
