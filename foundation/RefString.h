// CRefString: the text type passed and kept everywhere. One pointer to NUL-
// terminated characters preceded by a header {refs, length, capacity}; copies
// share the data (interlocked counts) and copy on write. All empty strings share
// one static representation whose count is -1.
#pragma once
#include <windows.h>
#include <cstdarg>

class CRefString {
public:
    CRefString();
    CRefString(const CRefString& other);
    // A pointer value below 0x10000 is a string resource ID and is loaded.
    CRefString(const char* text);
    ~CRefString();

    CRefString& operator=(const CRefString& other);
    CRefString& operator=(const char* text);

    int GetLength() const;
    bool IsEmpty() const;
    operator const char*() const { return m_pchData; }
    const char* c_str() const { return m_pchData; }
    char GetAt(int index) const;
    char operator[](int index) const { return GetAt(index); }
    void SetAt(int index, char ch);

    void Append(const char* text);
    void Append(char ch);
    void Append(const CRefString& other);
    CRefString& operator+=(const char* text) {
        Append(text);
        return *this;
    }
    CRefString& operator+=(char ch) {
        Append(ch);
        return *this;
    }
    CRefString& operator+=(const CRefString& other) {
        Append(other);
        return *this;
    }
    friend CRefString operator+(const CRefString& a, const CRefString& b);
    friend CRefString operator+(const CRefString& a, const char* b);
    friend CRefString operator+(const char* a, const CRefString& b);

    int Compare(const char* text) const;
    int CompareNoCase(const char* text) const;
    bool operator==(const char* text) const { return Compare(text) == 0; }
    bool operator!=(const char* text) const { return Compare(text) != 0; }
    bool operator==(const CRefString& other) const { return Compare(other) == 0; }
    bool operator!=(const CRefString& other) const { return Compare(other) != 0; }

    int Find(char ch) const;
    int Find(const char* text) const;
    CRefString Left(int count) const;
    CRefString Mid(int first, int count) const;

    void Empty();

    char* GetBuffer(int minCapacity);
    void ReleaseBuffer(int length = -1);
    char* GetBufferSetLength(int length);

    void Format(const char* format, ...);
    void FormatV(const char* format, va_list args);
    void FormatResource(UINT id, ...);

    // 1 when a non-empty text was loaded; a null instance means the resource
    // instance of the application object.
    int LoadString(UINT id, HINSTANCE instance = nullptr);

    // Header access, for tests and diagnostics.
    int GetRefCount() const;
    int GetCapacity() const;
    const void* GetDataPointer() const { return m_pchData; }

private:
    struct Header {
        LONG refs;
        int length;
        int capacity;
        char* Data() { return reinterpret_cast<char*>(this + 1); }
    };
    Header* GetHeader() const { return reinterpret_cast<Header*>(m_pchData) - 1; }
    static Header* Allocate(int capacity);
    void Release();
    void AssignCopy(const char* text, int length);
    void MakePrivate(int minCapacity);

    char* m_pchData;
};

// Whether a text and its NUL fit `capacity` bytes, reading no more of it than
// that (null counts as empty). For texts from outside that end up in fixed
// buffers or in system calls with a length limit.
bool FitsBuffer(const char* text, size_t capacity);
