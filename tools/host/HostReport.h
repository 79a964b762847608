// What pwhost tells about a run: lines for a person (an introduction, a legend
// of the columns, one line per poll with the meaning of its numbers, one per
// event, a closing summary) or, with --json, one JSON object per line for a
// program (the schema is in docs/api.md). Texts of the ANSI code page are
// converted to UTF-8 for the JSON lines; every JSON line is written through
// CJsonObject (tools/host/JsonWriter.h).
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "tools/host/JsonWriter.h"

struct HOST_BUTTON {
    int nId = 0;
    std::string strCaption;  // without its mnemonic marks
    bool bEnabled = false;
};

// What the status window shows at a moment.
struct HOST_WINDOW {
    bool bOpen = false;     // the window exists
    bool bVisible = false;  // and is shown (a popup of a ready printer stays hidden)
    std::string strTitle;
    std::string strStatus;                                // its status text, when its status view shows
    std::string strJobDocument, strJobPages, strJobTime;  // its progress view, when that shows a job
    std::vector<HOST_BUTTON> buttons;                     // the visible buttons
};

// One PrGetStatus call and what stood around it.
struct HOST_POLL {
    int nPoll = 0;
    double dSeconds = 0;
    int nResult = 0;  // PrGetStatus's result
    int nStatusNo = 0, nNotify = 0, nSound = 0, nNotifyClass = 0, nPrintState = 0;
    std::string strStatusText;
    std::vector<int> inks;  // the reply's IQ values: 0 to 100, 0xFE unknown, 0xFF not available
    bool bHasJob = false;   // the scenario has a job for the printer
    DWORD dwJobId = 0;
    std::string strDocument;
    bool bJobSpooled = false;  // the spooler lists it now
    DWORD dwPagesPrinted = 0, dwTotalPages = 0;
    bool bHasWindow = false;  // a status window was asked for
    HOST_WINDOW window;
};

// The meaning of a notification class (the status table's classes), of a
// print state, and the name of the i-th ink of a reply.
const char* NotifyClassMeaning(int notifyClass);
const char* PrintStateMeaning(int printState);
const char* InkName(size_t index);

class CHostReport {
public:
    explicit CHostReport(bool json) : m_bJson(json) {}
    bool IsJson() const { return m_bJson; }

    // Before the first poll: what is simulated and where the window is.
    void Introduction(const std::string& printer, const std::string& scenario, bool builtIn, int viewRequest,
                      const std::string& shotsDir);
    void Legend();
    // A line for a person; nothing in JSON.
    void Say(const char* format, ...);
    void Poll(const HOST_POLL& poll);
    // Something that happened: `name` is the event's JSON name, `details` its
    // other members, `text` the line for a person.
    void Event(double seconds, const char* name, const CJsonObject& details, const std::string& text);
    // A failure that ends the run: one JSON error object, or the message.
    void Error(const std::string& message);
    // The closing summary: the states seen, the buttons pressed, the job's end.
    void Summary(const std::string& jobEnd);

private:
    struct STATE_SEEN {
        int nStatusNo;
        std::string strText;
        double dFirst;
        int nPolls;
    };
    void Emit(const CJsonObject& object);

    bool m_bJson;
    std::vector<STATE_SEEN> m_states;
    std::vector<std::string> m_pressed;
};

// The text of the ANSI code page as UTF-8 (the bytes as they are when they do
// not convert).
std::string AnsiToUtf8(const std::string& text);
