// CPairList: a small singly linked list of (key, value) pairs, walked from the
// head. Used for the tips of the status window and the progress meter's jobs.
#pragma once
#include <cstdint>

class CPairList {
public:
    CPairList();
    virtual ~CPairList();
    CPairList(const CPairList&) = delete;
    CPairList& operator=(const CPairList&) = delete;

    // -> the count before appending; on allocation failure nothing is appended
    // and the current count is returned.
    int Append(uint32_t key, uint32_t value);
    // Removes `count` entries from `index` on; an index at or past the count does nothing.
    void Remove(int index, int count = 1);
    void Clear();
    int GetCount() const { return m_nCount; }
    // -> true with the pair at the index.
    bool GetAt(int index, uint32_t* key, uint32_t* value) const;
    // Index of the first entry with the key, or -1.
    int FindKey(uint32_t key) const;

private:
    struct NODE {
        NODE* pNext;
        uint32_t dwKey;
        uint32_t dwValue;
    };
    int m_nCount;
    NODE* m_pHead;
    NODE* m_pTail;
};
