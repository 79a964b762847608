/*
 * Keeps text in heap blocks that several strings can share, and formats, loads, searches and
 * compares that text. A string that holds nothing points at one static block, and much of the code
 * turns on telling that block from a heap block. Code that changes characters goes through
 * AssignCopy, MakePrivate or a new block from Allocate, so other owners of the old block keep
 * their text. Callers that write directly call GetBuffer first and ReleaseBuffer afterwards,
 * because only the second call records the new length. Formatting first estimates the size, then
 * writes into a temporary string and assigns that to the target.
 */
#include "foundation/RefString.h"
#include "foundation/AppContext.h"
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

// The shared empty representation: header {refs -1, length 0, capacity 0}
// followed by its NUL. It is never written to and never freed.
static LONG s_emptyRep[4] = {-1, 0, 0, 0};

// Index 3 lies just past three LONGs, the same distance as the size of Header, so GetHeader steps
// back from here to the count of -1 like for a heap block.
static char* EmptyData() { return reinterpret_cast<char*>(s_emptyRep + 3); }

// Header, characters and NUL live in one block, so a single delete frees them all. The capacity
// does not count the NUL, hence the extra byte. The block starts with one reference, which belongs
// to the caller.
CRefString::Header* CRefString::Allocate(int capacity) {
    if (capacity < 0) capacity = 0;
    // Checked by subtraction, since adding the header and the NUL to a capacity near INT_MAX would
    // overflow.
    if (capacity > INT_MAX - static_cast<int>(sizeof(Header)) - 1) throw std::bad_alloc();
    Header* header = static_cast<Header*>(::operator new(sizeof(Header) + capacity + 1));
    header->refs = 1;
    header->length = 0;
    header->capacity = capacity;
    header->Data()[0] = '\0';
    return header;
}

// Drops this string's share and leaves it on the static empty data, so it is valid to use or
// release again.
void CRefString::Release() {
    if (m_pchData != EmptyData()) {
        Header* header = GetHeader();
        // The decrement returns the new count atomically, so of several owners letting go at once
        // only the last one sees zero and frees the block.
        if (InterlockedDecrement(&header->refs) <= 0) ::operator delete(header);
    }
    m_pchData = EmptyData();
}

// Replaces the text with `length` characters of `text`, which may point into
// this string's own data: the old data is released only after the copy.
void CRefString::AssignCopy(const char* text, int length) {
    if (length <= 0 || !text) {
        if (m_pchData == EmptyData()) return;
        if (GetHeader()->refs > 1) {
            // Other owners still need the text, so this string lets go of it; a sole owner instead
            // truncates in place and keeps its capacity for later.
            Release();
        } else {
            GetHeader()->length = 0;
            m_pchData[0] = '\0';
        }
        return;
    }
    Header* header = GetHeader();
    // The static empty data has capacity 0, so a positive length always takes the allocating
    // branch and never writes there.
    if (header->refs > 1 || length > header->capacity) {
        Header* fresh = Allocate(length);
        memcpy(fresh->Data(), text, length);
        Release();
        m_pchData = fresh->Data();
    } else {
        // The source may overlap the target, as when a string is assigned its own tail, so memcpy
        // would not do.
        memmove(m_pchData, text, length);
    }
    GetHeader()->length = length;
    m_pchData[length] = '\0';
}

// Gives this string data of its own, at least minCapacity large, keeping the text.
void CRefString::MakePrivate(int minCapacity) {
    Header* header = GetHeader();
    // The static empty data passes this test when minCapacity is 0, so MakePrivate(0) can leave
    // the string on it; callers must not write before ruling that out.
    if (header->refs <= 1 && minCapacity <= header->capacity) return;
    const int length = header->length;
    // Never smaller than the present text: asking for 2 with 5 characters held gives 5.
    Header* fresh = Allocate(minCapacity > length ? minCapacity : length);
    memcpy(fresh->Data(), m_pchData, length + 1);
    fresh->length = length;
    Release();
    m_pchData = fresh->Data();
}

CRefString::CRefString() : m_pchData(EmptyData()) {}

CRefString::CRefString(const CRefString& other) : m_pchData(EmptyData()) {
    Header* source = other.GetHeader();
    // Only heap blocks are counted. An empty source has count -1 and falls to AssignCopy with
    // length 0, which leaves this string on the static data.
    if (source->refs >= 0) {
        InterlockedIncrement(&source->refs);
        m_pchData = other.m_pchData;
    } else {
        AssignCopy(other.m_pchData, source->length);
    }
}

CRefString::CRefString(const char* text) : m_pchData(EmptyData()) {
    if (!text) return;
    const uintptr_t value = reinterpret_cast<uintptr_t>(text);
    // A resource ID fits 16 bits, as with MAKEINTRESOURCE, so such a value is never read as an
    // address. When nothing is loaded the string stays empty and a debug message is the only sign.
    if (value < 0x10000) {
        const UINT id = static_cast<UINT>(value);
        if (!LoadString(id)) {
            char message[64];
            snprintf(message, sizeof message, "Warning: implicit LoadString(%u) failed\n", id);
            OutputDebugStringA(message);
        }
        return;
    }
    AssignCopy(text, static_cast<int>(strlen(text)));
}

CRefString::~CRefString() { Release(); }

CRefString& CRefString::operator=(const CRefString& other) {
    // Covers self-assignment and two strings that already share a block; neither needs its count
    // changed.
    if (m_pchData == other.m_pchData) return *this;
    Header* mine = GetHeader();
    Header* source = other.GetHeader();
    // An empty source has no count to raise. Going through AssignCopy also lets a sole owner keep
    // its buffer.
    if ((mine->refs < 0 && m_pchData != EmptyData()) || source->refs < 0) {
        AssignCopy(other.m_pchData, source->length);
    } else {
        InterlockedIncrement(&source->refs);
        Release();
        m_pchData = other.m_pchData;
    }
    return *this;
}

// Null empties the string. Unlike the constructor, this takes no resource IDs: the pointer is
// always read as text.
CRefString& CRefString::operator=(const char* text) {
    AssignCopy(text, text ? static_cast<int>(strlen(text)) : 0);
    return *this;
}

int CRefString::GetLength() const { return GetHeader()->length; }

bool CRefString::IsEmpty() const { return GetHeader()->length == 0; }

char CRefString::GetAt(int index) const {
    if (index < 0 || index >= GetHeader()->length) return '\0';
    return m_pchData[index];
}

void CRefString::SetAt(int index, char ch) {
    // The static empty data has length 0, so this check turns away every index and the write below
    // cannot reach it.
    if (index < 0 || index >= GetHeader()->length) return;
    MakePrivate(0);
    m_pchData[index] = ch;
}

// Appends in place when the data is ours and large enough, else into a new
// buffer of exactly the combined length.
static void CheckCombinedLength(int a, int b) {
    // Written as a subtraction so that a + b is never computed before it is known to fit. The
    // limit is tighter than the one in Allocate.
    if (b > INT_MAX - 64 - a) throw std::bad_alloc();
}

void CRefString::Append(const char* text) {
    if (!text) return;
    const int count = static_cast<int>(strlen(text));
    if (count == 0) return;
    Header* header = GetHeader();
    const int length = header->length;
    CheckCombinedLength(length, count);
    // In place needs sole ownership as well as room. Growth is exact, so "abc" plus "de" gives
    // capacity 5 and the next character allocates again.
    if (header->refs <= 1 && length + count <= header->capacity) {
        memmove(m_pchData + length, text, count);
    } else {
        Header* fresh = Allocate(length + count);
        memcpy(fresh->Data(), m_pchData, length);
        memcpy(fresh->Data() + length, text, count);
        // Released only after both copies, because text may point into the old block.
        Release();
        m_pchData = fresh->Data();
    }
    GetHeader()->length = length + count;
    m_pchData[length + count] = '\0';
}

// Goes through a two-character text, so appending a NUL character adds nothing.
void CRefString::Append(char ch) {
    const char text[2] = {ch, '\0'};
    Append(text);
}

void CRefString::Append(const CRefString& other) {
    // Holding a reference keeps the text alive when other is this string.
    const CRefString keep(other);
    Append(keep.m_pchData);
}

// Null operands count as empty. With both empty, GetBuffer(0) returns the static data and
// ReleaseBuffer leaves it alone.
static CRefString Concatenate(const char* a, const char* b) {
    const int lengthA = a ? static_cast<int>(strlen(a)) : 0;
    const int lengthB = b ? static_cast<int>(strlen(b)) : 0;
    CRefString result;
    CheckCombinedLength(lengthA, lengthB);
    char* buffer = result.GetBuffer(lengthA + lengthB);
    if (lengthA) memcpy(buffer, a, lengthA);
    if (lengthB) memcpy(buffer + lengthA, b, lengthB);
    result.ReleaseBuffer(lengthA + lengthB);
    return result;
}

CRefString operator+(const CRefString& a, const CRefString& b) { return Concatenate(a, b); }
CRefString operator+(const CRefString& a, const char* b) { return Concatenate(a, b); }
CRefString operator+(const char* a, const CRefString& b) { return Concatenate(a, b); }

int CRefString::Compare(const char* text) const { return strcmp(m_pchData, text ? text : ""); }

int CRefString::CompareNoCase(const char* text) const {
    // Folds ASCII letters only, to lower case as the C runtime's _stricmp does,
    // so the order does not depend on the user's locale.
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_pchData);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text ? text : "");
    for (;; ++a, ++b) {
        int ca = (*a >= 'A' && *a <= 'Z') ? *a + ('a' - 'A') : *a;
        int cb = (*b >= 'A' && *b <= 'Z') ? *b + ('a' - 'A') : *b;
        // Ends at the first difference or at a common NUL, where the difference is 0. Folding to
        // lower case affects the order: "Z" against "_" gives 122 - 95 = 27, so the letter sorts
        // after the underscore.
        if (ca != cb || ca == 0) return ca - cb;
    }
}

int CRefString::Find(char ch) const {
    // strchr would find the terminator and report the length as a position.
    if (ch == '\0') return -1;
    const char* found = strchr(m_pchData, ch);
    return found ? static_cast<int>(found - m_pchData) : -1;
}

// An empty search text is found at position 0, as strstr does; null is never found.
int CRefString::Find(const char* text) const {
    if (!text) return -1;
    const char* found = strstr(m_pchData, text);
    return found ? static_cast<int>(found - m_pchData) : -1;
}

CRefString CRefString::Left(int count) const { return Mid(0, count); }

// Out-of-range arguments are clamped, not refused: on a text of 5, Mid(3, 10) becomes 2 characters
// from 3, and Mid(9, 1) is empty.
CRefString CRefString::Mid(int first, int count) const {
    const int length = GetHeader()->length;
    if (first < 0) first = 0;
    if (first > length) first = length;
    if (count < 0) count = 0;
    if (count > length - first) count = length - first;
    // The whole text is returned as a shared copy, without allocating.
    if (first == 0 && count == length) return *this;
    CRefString result;
    result.AssignCopy(m_pchData + first, count);
    return result;
}

// Gives the block up, capacity included, whereas assigning an empty text to a sole owner keeps it.
void CRefString::Empty() {
    if (GetHeader()->refs < 0) {
        AssignCopy("", 0);
    } else {
        Release();
    }
}

// The caller may write up to the capacity plus a NUL. The recorded length stays as it was until
// ReleaseBuffer sets it.
char* CRefString::GetBuffer(int minCapacity) {
    MakePrivate(minCapacity < 0 ? 0 : minCapacity);
    return m_pchData;
}

void CRefString::ReleaseBuffer(int length) {
    // GetBuffer(0) on an empty string hands out the shared empty data; there is
    // nothing to set, and it must not be written.
    if (m_pchData == EmptyData()) return;
    MakePrivate(0);
    Header* header = GetHeader();
    if (length < 0) {
        // The caller may have left no NUL inside the buffer: look no further.
        const void* nul = memchr(m_pchData, '\0', header->capacity);
        length = nul ? static_cast<int>(static_cast<const char*>(nul) - m_pchData) : header->capacity;
    } else if (length > header->capacity) {
        // A length beyond the buffer would put the NUL outside it.
        length = header->capacity;
    }
    header->length = length;
    m_pchData[length] = '\0';
}

// Sets the length at once, so no ReleaseBuffer is needed. Characters beyond the earlier text are
// uninitialised until the caller fills them.
char* CRefString::GetBufferSetLength(int length) {
    if (length < 0) length = 0;
    GetBuffer(length);
    // Length 0 on an empty string leaves the static data in place, which must not be written.
    if (m_pchData != EmptyData()) {
        GetHeader()->length = length;
        m_pchData[length] = '\0';
    }
    return m_pchData;
}

int CRefString::GetRefCount() const { return GetHeader()->refs; }

int CRefString::GetCapacity() const { return GetHeader()->capacity; }

// The length a format will need at most, worked out from the format and the
// arguments before formatting. Consumes the arguments from `args`.
static long long EstimateFormatLength(const char* format, va_list args) {
    // Summed in 64 bits, so large widths or many long arguments do not wrap before FormatV checks
    // the total.
    long long total = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            ++total;
            continue;
        }
        ++p;
        if (*p == '\0') break;
        if (*p == '%') {
            ++total;
            continue;
        }

        long long width = 0;
        long long precision = 0;
        for (; *p; ++p) {
            if (*p == '#')
                total += 2;  // room for the "0x" prefix
            else if (*p == '*')
                width = va_arg(args, int);
            else if (*p != '-' && *p != '+' && *p != '0' && *p != ' ')
                break;
        }
        // No width came from an argument, so digits are read here. In "%05d" the 0 was already
        // passed as a flag and the 5 is the width.
        if (width == 0) {
            width = atoi(p);
            while (*p >= '0' && *p <= '9') ++p;
        }
        // A negative width argument means left alignment with that width, so -10 needs room for
        // 10.
        if (width < 0) width = -width;
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                precision = va_arg(args, int);
                ++p;
            } else {
                precision = atoi(p);
                while (*p >= '0' && *p <= '9') ++p;
            }
            if (precision < 0) precision = 0;
        }

        // The size decides which type va_arg takes. A wrong one would misplace every argument
        // after it, since a long long can fill more stack than an int.
        enum {
            SIZE_INT,
            SIZE_LONG,
            SIZE_LONGLONG,
            SIZE_SIZE,
            SIZE_PTRDIFF,
            SIZE_LONGDOUBLE
        } size = SIZE_INT;
        bool wide = false;
        for (bool more = true; more && *p;) {
            switch (*p) {
            // Short and char arguments are promoted to int when passed, so h changes nothing here.
            case 'h': ++p; break;
            case 'l':
                ++p;
                if (*p == 'l') {
                    ++p;
                    size = SIZE_LONGLONG;
                } else {
                    size = SIZE_LONG;
                    wide = true;
                }
                break;
            case 'q':
            case 'j':
                ++p;
                size = SIZE_LONGLONG;
                break;
            case 'L':
                ++p;
                size = SIZE_LONGDOUBLE;
                break;
            case 'z':
                ++p;
                size = SIZE_SIZE;
                break;
            case 't':
                ++p;
                size = SIZE_PTRDIFF;
                break;
            case 'I':
                if (p[1] == '6' && p[2] == '4') {
                    p += 3;
                    size = SIZE_LONGLONG;
                } else if (p[1] == '3' && p[2] == '2') {
                    p += 3;
                    size = SIZE_INT;
                } else {
                    ++p;
                    size = SIZE_SIZE;
                }
                break;
            default: more = false; break;
            }
        }
        if (*p == '\0') break;

        long long item = 0;
        switch (*p) {
        case 'c':
        case 'C':
            (void)va_arg(args, int);
            item = 2;
            break;
        case 's':
        case 'S':
            if (wide || *p == 'S') {
                const wchar_t* text = va_arg(args, const wchar_t*);
                // 6 is the length of "(null)", which the runtime prints for a null text.
                item = text ? static_cast<long long>(wcslen(text)) : 6;
            } else {
                const char* text = va_arg(args, const char*);
                item = text ? static_cast<long long>(strlen(text)) : 6;
            }
            if (item < 1) item = 1;
            break;
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            switch (size) {
            case SIZE_LONG: (void)va_arg(args, long); break;
            case SIZE_LONGLONG: (void)va_arg(args, long long); break;
            case SIZE_SIZE: (void)va_arg(args, size_t); break;
            case SIZE_PTRDIFF: (void)va_arg(args, ptrdiff_t); break;
            default: (void)va_arg(args, int); break;
            }
            // Room for any 64-bit value: 22 octal digits are the longest case. Wider fields are
            // handled below.
            item = 32;
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            if (size == SIZE_LONGDOUBLE)
                (void)va_arg(args, long double);
            else
                (void)va_arg(args, double);
            item = 128;
            break;
        case 'p':
            (void)va_arg(args, void*);
            item = 32;
            break;
        // Prints nothing, but its pointer must still be taken from the list.
        case 'n': (void)va_arg(args, void*); break;
        default: item = 1; break;
        }
        if (*p == 'c' || *p == 'C' || *p == 's' || *p == 'S') {
            // For text, precision cuts and width pads: "%10.3s" with "abcdef" goes from 6 to 3 and
            // then to 10.
            if (precision != 0 && item > precision) item = precision;
            if (item < width) item = width;
        } else if (item != 0 && item < width + precision) {
            // For numbers both can add characters, so their sum is the bound: "%40.10d" counts 50,
            // while "%5d" stays at 32.
            item = width + precision;
        }
        total += item;
    }
    return total;
}

void CRefString::FormatV(const char* format, va_list args) {
    if (!format) {
        Empty();
        return;
    }
    va_list estimateArgs;
    // Reading a va_list uses it up, so the estimate and each formatting attempt work on their own
    // copy.
    va_copy(estimateArgs, args);
    long long estimate = EstimateFormatLength(format, estimateArgs);
    va_end(estimateArgs);
    if (estimate > INT_MAX - 64) throw std::bad_alloc();

    // Formatted into a string of its own, so that an argument may be this
    // string's own text.
    CRefString result;
    int capacity = static_cast<int>(estimate);
    // The second round runs only when the first reports a longer text: "%f" of 1e300 takes 308
    // characters against an estimate of 128, so the buffer grows to 308 and the text is formatted
    // again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        char* buffer = result.GetBuffer(capacity);
        va_list formatArgs;
        va_copy(formatArgs, args);
        const int written = vsnprintf(buffer, static_cast<size_t>(capacity) + 1, format, formatArgs);
        va_end(formatArgs);
        if (written < 0) {
            result.Empty();
            break;
        }
        // The estimate counts a floating-point value as 128 characters, which
        // %f of a large value exceeds; the formatter's own count is exact.
        if (written <= capacity) {
            // The length is taken from the first NUL, so a zero passed to %c ends the text there.
            // The capacity stays at the estimate: "%d" of 7 has length 1 and capacity 32.
            result.ReleaseBuffer(-1);
            break;
        }
        capacity = written;
    }
    *this = result;
}

void CRefString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CRefString::FormatResource(UINT id, ...) {
    // Held apart from this string, whose text is replaced. If the resource does not load, the
    // format is empty and so is the result.
    CRefString format;
    format.LoadString(id);
    va_list args;
    va_start(args, id);
    FormatV(format, args);
    va_end(args);
}

int CRefString::LoadString(UINT id, HINSTANCE instance) {
    if (!instance) instance = GetResourceInstance();
    // LoadStringA cuts a text that does not fit without saying so: grow the
    // buffer until at least three characters stay free.
    int size = 1024;
    int length = 0;
    for (;;) {
        char* buffer = GetBuffer(size);
        length = ::LoadStringA(instance, id, buffer, size);
        if (length < 0) length = 0;
        // A cut text fills the buffer to 1023 of 1024, leaving 1, so the loop retries with 1280. A
        // text of 1021 leaves 3 and is accepted; one of 1022 is read once more.
        if (size - length > 2) break;
        size += 256;
    }
    if (length == 0) {
        // Nothing loaded: give the buffer back rather than keep 1024 empty characters.
        Empty();
        return 0;
    }
    // Only the length is set; the buffer is not shrunk, so even a short text keeps at least 1024
    // characters of capacity.
    ReleaseBuffer(length);
    return 1;
}

bool FitsBuffer(const char* text, size_t capacity) {
    if (!text) return capacity > 0;
    size_t n = 0;
    while (n < capacity && text[n]) ++n;
    // Stopping before the capacity means the NUL was found inside it: with capacity 4, "abc" stops
    // at 3 and fits, "abcd" stops at 4 and does not. Capacity 0 fits nothing, not even an empty
    // text.
    return n < capacity;
}
