/*
 * Keeps pairs in the order they were appended, with a tail pointer for appending without a walk,
 * while lookups and removals walk from the head. There is no lock, so threads sharing a list must
 * guard it themselves.
 */
#include "progress/PairList.h"

#include <new>

CPairList::CPairList() : m_nCount(0), m_pHead(nullptr), m_pTail(nullptr) {}

CPairList::~CPairList() { Clear(); }

int CPairList::Append(uint32_t key, uint32_t value) {
    const int before = m_nCount;
    NODE* node = new (std::nothrow) NODE{nullptr, key, value};
    if (!node) return before;
    if (m_pTail)
        m_pTail->pNext = node;
    else
        m_pHead = node;
    m_pTail = node;
    ++m_nCount;
    return before;
}

void CPairList::Remove(int index, int count) {
    if (index < 0 || index >= m_nCount || count <= 0) return;
    NODE* before = nullptr;
    NODE* node = m_pHead;
    for (int i = 0; i < index; ++i) {
        before = node;
        node = node->pNext;
    }
    // A count running past the end just stops at the last node.
    while (node && count-- > 0) {
        NODE* next = node->pNext;
        delete node;
        --m_nCount;
        node = next;
    }
    if (before)
        before->pNext = node;
    else
        m_pHead = node;
    // Nothing follows the removed run, so the tail moves back to the node before it, or to null
    // when the list is now empty; Append relies on this.
    if (!node) m_pTail = before;
}

void CPairList::Clear() {
    NODE* node = m_pHead;
    while (node) {
        NODE* next = node->pNext;
        delete node;
        node = next;
    }
    m_pHead = m_pTail = nullptr;
    m_nCount = 0;
}

bool CPairList::GetAt(int index, uint32_t* key, uint32_t* value) const {
    if (index < 0 || index >= m_nCount) return false;
    const NODE* node = m_pHead;
    for (int i = 0; i < index; ++i) node = node->pNext;
    if (key) *key = node->dwKey;
    if (value) *value = node->dwValue;
    return true;
}

int CPairList::FindKey(uint32_t key) const {
    int index = 0;
    for (const NODE* node = m_pHead; node; node = node->pNext, ++index)
        if (node->dwKey == key) return index;
    return -1;
}
