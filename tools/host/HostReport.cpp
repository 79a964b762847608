/*
 * Turns what a status monitor host sees into output on stdout, either as readable text or as JSON
 * with one object per line, chosen by m_bJson. Introduction and Legend explain the run and the
 * columns, then Poll and Event report as things happen, and Error reports a failure in whichever
 * form is active. Poll and Event also collect the states seen and the buttons pressed, in both
 * modes, and Summary prints them, so it belongs after the last poll. Readable text goes out mostly
 * through Say, which is silent in JSON mode, so that prose never mixes with the objects. The free
 * functions supply wording and convert text to UTF-8 for the JSON.
 */
#include "tools/host/HostReport.h"

#include <cstdarg>
#include <cstdio>

// Returns string literals, so the caller has nothing to free and the pointer stays valid. A number
// outside the table still gets a printable text, never null.
const char* NotifyClassMeaning(int notifyClass) {
    // The classes of the status table, by the statuses that share each one.
    switch (notifyClass) {
    case 1: return "normal: ready, cancelling or starting";
    case 3: return "paper or a part needs the user";
    case 5: return "paper jam";
    case 9: return "ink low: a warning, printing goes on";
    case 10: return "ink out or cartridge missing: printing stops";
    case 11: return "no communication with the printer";
    case 12: return "printer error or service needed";
    case 13: return "notified once while it lasts (maintenance due)";
    case 999: return "printing or busy: nothing to notify";
    default: return "not a class of the status table";
    }
}

const char* PrintStateMeaning(int printState) {
    switch (printState) {
    case 0: return "no reply decoded";
    case 1: return "not printing";
    case 2: return "printing";
    default: return "unknown";
    }
}

// The position in the table is the position in a poll's ink list, so the order here must match
// that list: index 4 is "LC". An index of 7 or more gives "?" instead of reading past the table.
const char* InkName(size_t index) {
    static const char* const kInks[7] = {"K", "C", "M", "Y", "LC", "LM", "DY"};
    return index < 7 ? kInks[index] : "?";
}

// Converts from the system's ANSI code page by way of UTF-16, as Windows has no direct conversion.
// On any failure to size the result the input comes back unchanged, so a caller always has some
// text to print.
std::string AnsiToUtf8(const std::string& text) {
    // The limit of 1 << 20 bytes (1 MiB) keeps the casts of the size to int in range. Longer text
    // is returned unconverted.
    if (text.empty() || text.size() > 1 << 20) return text;
    // With no output buffer the call only returns the length needed. The input length is passed
    // explicitly, so no terminating null is counted or written, and the strings below can be sized
    // exactly.
    const int wide = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (wide <= 0) return text;
    std::wstring w(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &w[0], wide);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return text;
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, &out[0], bytes, nullptr, nullptr);
    return out;
}

// The newline is added here, which makes each object one line. The flush lets a program reading
// through a pipe get the object at once, where stdout would otherwise hold it in its buffer.
void CHostReport::Emit(const CJsonObject& object) {
    const std::string line = object.Line() + "\n";
    fwrite(line.data(), 1, line.size(), stdout);
    fflush(stdout);
}

// Takes a printf format, so text from outside must be passed as an argument to %s and not as the
// format itself; a percent sign in a document name would otherwise be read as a conversion.
void CHostReport::Say(const char* format, ...) {
    if (m_bJson) return;
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    fflush(stdout);
}

// An empty scenario means a real printer, and builtIn is then ignored. A viewRequest outside 1 to
// 4 leaves out the paragraph on the status window.
void CHostReport::Introduction(const std::string& printer, const std::string& scenario, bool builtIn, int viewRequest,
                               const std::string& shotsDir) {
    if (m_bJson) return;
    Say("Printwatch demo: this program (pwhost) drives the status monitor library V_PMON02.DLL the\n"
        "way a printer driver does: it starts a monitoring session, reads the printer's status once per\n"
        "polling interval and shows the status window.\n\n");
    if (!scenario.empty()) {
        Say("Simulated here: the printer \"%s\" and its bidirectional library (ZBAPI.DLL) answer from\n"
            "the scenario %s; the spooler lists the scenario's print job; the printer\n"
            "maker's libraries and the job-information provider are stand-ins (sim/). The library itself\n"
            "is the real one.\n",
            printer.c_str(), scenario.c_str());
        if (builtIn)
            Say("The built-in scenario: ready; printing a job of three pages, which stops once for a wait\n"
                "notice; black ink low; paper out until the window's Resume button is pressed; ready again;\n"
                "then the printer stops answering.\n");
    } else {
        Say("The printer \"%s\" is one that is set up already; nothing is simulated.\n", printer.c_str());
    }
    if (viewRequest >= 1 && viewRequest <= 4) {
        Say("\nThe status window (PrStartView request %d) is open on a virtual display (Xvfb), so it is not\n"
            "on your screen: the host reads what it shows, presses its buttons as a user would, and\n",
            viewRequest);
        if (!shotsDir.empty())
            Say("saves a picture of it at each change of state in %s\n"
                "(Wine's drive Z: is the Linux root).\n",
                shotsDir.c_str());
        else
            Say("reports it (--shots DIR saves a picture of it at each change of state).\n");
    }
    Say("\n");
}

// The heading printed last lines up with the field widths in Poll's text line, so a change to one
// needs the same change in the other.
void CHostReport::Legend() {
    Say("Each poll line is one PrGetStatus call:\n"
        "  time     seconds since the first poll\n"
        "  status   the status number, then its text\n"
        "  notify   1: the user's preferences ask to be told of this status, 0: not\n"
        "  sound    1: a sound is to be played for it, 0: not\n"
        "  class    the notification class (also the number of its sound), then its meaning\n"
        "  print    the print state, then its meaning\n"
        "  ink      the last reply's ink levels: K black, C cyan, M magenta, Y yellow, LC light cyan,\n"
        "           LM light magenta, DY dark yellow; \"??\" the printer cannot tell, \"--\" none there\n"
        "Lines starting with \">\" are things that happen between polls: the window, the job, buttons.\n\n");
    Say("  time  status                       notify sound  class                             print\n");
}

void CHostReport::Poll(const HOST_POLL& poll) {
    // States seen, in order: a run of polls with one status number is one state.
    if (poll.nResult > 0) {
        // Statuses 1, 1, 4, 1 give three entries, with 2, 1 and 1 polls: a status that returns
        // later is a new state. Polls without a status are not recorded, so a failed poll between
        // two equal statuses does not split them. The entry keeps the text and time of its first
        // poll.
        if (m_states.empty() || m_states.back().nStatusNo != poll.nStatusNo)
            m_states.push_back(STATE_SEEN{poll.nStatusNo, poll.strStatusText, poll.dSeconds, 0});
        ++m_states.back().nPolls;
    }
    if (m_bJson) {
        CJsonObject o;
        o.Text("type", "poll").Number("poll", poll.nPoll).Decimal("time", poll.dSeconds, 1);
        o.Number("result", poll.nResult);
        // Only a positive result carries status fields. For zero or a negative result they are
        // left out, while the job and window below are still reported.
        if (poll.nResult > 0) {
            o.Number("status", poll.nStatusNo).Text("statusText", AnsiToUtf8(poll.strStatusText));
            o.Number("notify", poll.nNotify).Number("sound", poll.nSound);
            o.Number("class", poll.nNotifyClass).Text("classMeaning", NotifyClassMeaning(poll.nNotifyClass));
            o.Number("printState", poll.nPrintState).Text("printStateMeaning", PrintStateMeaning(poll.nPrintState));
            std::vector<CJsonObject> inks;
            for (size_t i = 0; i < poll.inks.size(); ++i) {
                CJsonObject ink;
                ink.Text("ink", InkName(i));
                const int v = poll.inks[i];
                // 0xFE and 0xFF are markers and not levels, so they become a null level with a
                // state that tells them apart. A reader can then never take 254 or 255 for a
                // percentage.
                if (v == 0xFE)
                    ink.Null("level").Text("state", "unknown");
                else if (v == 0xFF)
                    ink.Null("level").Text("state", "not available");
                else
                    ink.Number("level", v).Text("state", "known");
                inks.push_back(ink);
            }
            o.Objects("ink", inks);
        }
        if (poll.bHasJob) {
            CJsonObject job;
            job.Number("id", poll.dwJobId).Text("document", AnsiToUtf8(poll.strDocument));
            job.Bool("spooled", poll.bJobSpooled);
            // The page counts are written only for a spooled job; otherwise the members are
            // absent, not zero.
            if (poll.bJobSpooled)
                job.Number("pagesPrinted", poll.dwPagesPrinted).Number("totalPages", poll.dwTotalPages);
            o.Object("job", job);
        } else {
            o.Null("job");
        }
        if (poll.bHasWindow) {
            const HOST_WINDOW& w = poll.window;
            CJsonObject window;
            window.Bool("open", w.bOpen).Bool("visible", w.bVisible);
            // A closed window gives only its open and visible flags. In an open one, an empty
            // status or job document is written as null, so those members are present either way.
            if (w.bOpen) {
                window.Text("title", AnsiToUtf8(w.strTitle));
                if (!w.strStatus.empty())
                    window.Text("status", AnsiToUtf8(w.strStatus));
                else
                    window.Null("status");
                if (!w.strJobDocument.empty())
                    window.Object("job", CJsonObject()
                                             .Text("document", AnsiToUtf8(w.strJobDocument))
                                             .Text("pages", AnsiToUtf8(w.strJobPages))
                                             .Text("timeText", AnsiToUtf8(w.strJobTime)));
                else
                    window.Null("job");
                std::vector<CJsonObject> buttons;
                for (const HOST_BUTTON& b : w.buttons)
                    buttons.push_back(CJsonObject()
                                          .Number("id", b.nId)
                                          .Text("caption", AnsiToUtf8(b.strCaption))
                                          .Bool("enabled", b.bEnabled));
                window.Objects("buttons", buttons);
            }
            o.Object("window", window);
        } else {
            o.Null("window");
        }
        Emit(o);
        return;
    }
    // From here on the output is text. The two early returns leave only positive results for the
    // table line, and the job and window are not printed in this mode.
    if (poll.nResult == 0) {
        Say("%6.1fs  (no status from the printer: PrGetStatus gave 0)\n", poll.dSeconds);
        return;
    }
    if (poll.nResult < 0) {
        Say("%6.1fs  PrGetStatus failed (%d)\n", poll.dSeconds, poll.nResult);
        return;
    }
    char status[64];
    // snprintf cuts a long status text at 63 characters and always terminates it. The later %-30s
    // only pads, so a text longer than 30 characters pushes the following columns to the right.
    snprintf(status, sizeof status, "%d %s", poll.nStatusNo, poll.strStatusText.c_str());
    char notifyClass[64];
    snprintf(notifyClass, sizeof notifyClass, "%d %s", poll.nNotifyClass, NotifyClassMeaning(poll.nNotifyClass));
    std::string inks;
    for (size_t i = 0; i < poll.inks.size(); ++i) {
        char item[16];
        const int v = poll.inks[i];
        if (v == 0xFF)
            snprintf(item, sizeof item, " %s --", InkName(i));
        else if (v == 0xFE)
            snprintf(item, sizeof item, " %s ??", InkName(i));
        else
            snprintf(item, sizeof item, " %s %d%%", InkName(i), v);
        inks += item;
    }
    Say("%6.1fs  %-30s %4d %5d  %-33s %d %s\n", poll.dSeconds, status, poll.nNotify, poll.nSound, notifyClass,
        poll.nPrintState, PrintStateMeaning(poll.nPrintState));
    if (!inks.empty()) Say("         ink%s\n", inks.c_str());
}

void CHostReport::Event(double seconds, const char* name, const CJsonObject& details, const std::string& text) {
    // The name is compared as exact text, so a caller that words this event differently would drop
    // it from the summary. It is recorded before the mode is looked at.
    if (std::string(name) == "button pressed") m_pressed.push_back(text);
    if (m_bJson) {
        CJsonObject o;
        o.Text("type", "event").Decimal("time", seconds, 1).Text("event", name);
        // The details' members follow the common ones.
        std::string line = o.Line();
        const std::string more = details.Line();
        // Joins two objects by their text: {"a":1} loses its closing brace, and {"b":2} its
        // opening one, giving {"a":1,"b":2}. Empty details are just "{}", two characters, and are
        // skipped to avoid a stray comma. This relies on Line() returning the braces as first and
        // last characters.
        if (more.size() > 2) line = line.substr(0, line.size() - 1) + "," + more.substr(1);
        line += "\n";
        fwrite(line.data(), 1, line.size(), stdout);
        fflush(stdout);
        return;
    }
    Say("%6.1fs  > %s\n", seconds, text.c_str());
}

// The message is converted to UTF-8 for JSON only; in text mode it is printed in the encoding it
// came in.
void CHostReport::Error(const std::string& message) {
    if (m_bJson) {
        Emit(CJsonObject().Text("type", "error").Text("message", AnsiToUtf8(message)));
        return;
    }
    printf("%s\n", message.c_str());
    fflush(stdout);
}

// The job's outcome is worded by the caller and printed as given.
void CHostReport::Summary(const std::string& jobEnd) {
    if (m_bJson) return;
    Say("\nSummary\n  states seen, in order:\n");
    if (m_states.empty()) Say("    none (no status was delivered)\n");
    for (const STATE_SEEN& s : m_states)
        Say("    from %5.1fs  %d %s (%d poll%s)\n", s.dFirst, s.nStatusNo, s.strText.c_str(), s.nPolls,
            s.nPolls == 1 ? "" : "s");
    Say("  buttons pressed:");
    if (m_pressed.empty()) Say(" none");
    Say("\n");
    for (const std::string& p : m_pressed) Say("    %s\n", p.c_str());
    Say("  the job: %s\n", jobEnd.c_str());
}
