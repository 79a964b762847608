// Trace log: a plain-text, append-only trace in C:\TALOR.LOG, on only when the
// HKLM installation key's value "log" is non-zero when the library loads.
#pragma once

class CTraceScope {
public:
    // An index of 3 or more selects counter 0.
    explicit CTraceScope(const char* name, unsigned counter = 0);
    ~CTraceScope();
    CTraceScope(const CTraceScope&) = delete;
    CTraceScope& operator=(const CTraceScope&) = delete;
    unsigned Counter() const { return m_counter; }

    // Formats one line (printf rules, at most nine 32-bit argument words) and
    // appends it, one level deeper than the scope's header. 0 when tracing is off
    // or the file cannot be opened, else fclose's result.
    int Write(const char* format, ...) const;

private:
    unsigned m_counter;
};

void SetTraceSwitch(int on);
int GetTraceSwitch();
// Reads the switch from the registry (once, from the application object).
int ReadTraceSwitchFromRegistry();
// The trace file; tests may point it elsewhere before any line is written.
const char* GetTraceFilePath();
void SetTraceFilePath(const char* path);
