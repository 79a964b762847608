// Test helper: reply bytes in a heap block of exactly their length, so that the
// sanitizers of the native build report any read past the end.
#pragma once
#include <cstring>
#include <memory>
#include <string>

class ExactBuffer {
public:
    explicit ExactBuffer(const std::string& bytes) : ExactBuffer(bytes.data(), static_cast<int>(bytes.size())) {}
    ExactBuffer(const char* bytes, int length) : m_data(new char[length > 0 ? length : 1]), m_length(length) {
        if (length > 0) std::memcpy(m_data.get(), bytes, length);
    }
    const char* Data() const { return m_data.get(); }
    int Length() const { return m_length; }

private:
    std::unique_ptr<char[]> m_data;
    int m_length;
};
