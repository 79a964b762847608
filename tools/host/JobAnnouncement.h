// The request block a printer driver hands to PrStartView (request 3) for a job
// it has spooled: the header of six 32-bit fields, a table of two items, an
// empty flag area, then the items' texts. Item type 10 is the job's spooler
// identifier and type 11 the option, each as decimal text with its NUL.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

inline void PutBlockField(std::vector<unsigned char>* block, size_t offset, DWORD value) {
    for (int i = 0; i < 4; ++i) (*block)[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

inline std::vector<unsigned char> BuildJobBlock(DWORD jobId, DWORD option) {
    const size_t kHeader = 24;
    const size_t kEntry = 16;
    const DWORD kTypeJobId = 10;
    const DWORD kTypeOption = 11;
    const struct {
        DWORD type;
        std::string text;
    } items[] = {{kTypeJobId, std::to_string(jobId)}, {kTypeOption, std::to_string(option)}};
    const size_t count = sizeof(items) / sizeof(items[0]);
    std::vector<unsigned char> block(kHeader + kEntry * count, 0);
    for (size_t i = 0; i < count; ++i) {
        const size_t offset = block.size();
        block.insert(block.end(), items[i].text.begin(), items[i].text.end());
        block.push_back(0);
        const size_t entry = kHeader + kEntry * i;
        PutBlockField(&block, entry + 0, static_cast<DWORD>(offset));
        PutBlockField(&block, entry + 4, static_cast<DWORD>(items[i].text.size() + 1));
        PutBlockField(&block, entry + 8, items[i].type);
    }
    PutBlockField(&block, 0, static_cast<DWORD>(block.size()));    // total size
    PutBlockField(&block, 4, static_cast<DWORD>(kHeader));         // item table offset
    PutBlockField(&block, 8, static_cast<DWORD>(kEntry * count));  // item table size
    PutBlockField(&block, 16, static_cast<DWORD>(count));          // items
    PutBlockField(&block, 20, 0);                                  // flag area length
    return block;
}
