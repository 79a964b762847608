// The request block reader over blocks of any content and size, as WM_COPYDATA
// brings them from any process: every read stays inside the bytes given (the
// sanitizers see a read past them), a rejected block leaves the output alone,
// and a block that is read makes sense and depends on its own bytes only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "progress/RequestBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint32_t total = RequestBlockTotalSize(data, size);
    if (size < 4 && total != 0) std::abort();

    REQUEST_BLOCK out = {-7, 7, 7, 7};
    if (!ParseRequestBlock(data, size, &out)) {
        if (out.nKind != -7 || out.dwJobId != 7 || out.dwOption != 7 || out.bPrintToFile != 7) std::abort();
    } else {
        if (total < kRequestHeaderSize || total > size) std::abort();
        if (out.nKind < REQUEST_KIND_NONE || out.nKind > REQUEST_KIND_ADDJOB) std::abort();
        if ((out.nKind == REQUEST_KIND_ADDJOB) != (out.dwJobId != 0)) std::abort();
        // Bytes after the block's own size change nothing.
        REQUEST_BLOCK own = {-7, 7, 7, 7};
        if (!ParseRequestBlock(data, total, &own)) std::abort();
        if (own.nKind != out.nKind || own.dwJobId != out.dwJobId || own.dwOption != out.dwOption ||
            own.bPrintToFile != out.bPrintToFile)
            std::abort();
    }

    ParseDecimalText(reinterpret_cast<const char*>(data), size);
    return 0;
}
