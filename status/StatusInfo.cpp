/*
 * Turns a printer's reply, or a status number given by the caller, into a CStatusObject, and works
 * out which help or utility to offer with it. CreateStatusObject decodes the reply, looks up the
 * table record and its appearance, then lets ResolveSupport fill in the support fields.
 * ResolveSupport tries an HTML page, then the ink utility, then a built-in resource, and stops at
 * the first that exists. The setup file has to be set before a record is made, or the record
 * carries no support; the printer names matter only for the utility step.
 */
#include "status/StatusInfo.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "foundation/DriverKey.h"
#include "foundation/AppContext.h"
#include "foundation/Handle.h"
#include "foundation/RegistryKey.h"
#include "foundation/SetupFile.h"
#include "foundation/Trace.h"
#include "link/BidiApi.h"
#include "link/BidiChannel.h"
#include "link/ChannelIds.h"
#include "status/SetupFileCache.h"
#include "status/StatusDecode.h"

namespace {

// The help topic is added to this to give the RCDATA resource ID: topic 12 is resource 11022.
const int kHelpResourceBase = 11010;

void TraceStatusNo(const StatusReply& reply, int row) {
    CTraceScope scope("CStatusInfo::GetStatusNo");
    scope.Write("Printer status : ST:0x%02X, ER:0x%02X, WR[0]:0x%02X (Num:%d)\n", reply.ST, reply.ER, reply.WR[0],
                reply.WRNum);
    if (row >= 0) scope.Write("Table index : %d\n", row);
}

void TraceTableIndex(int index) {
    CTraceScope scope("CStatusInfo::SearchStatusInfo");
    scope.Write("Table index : %d\n", index);
}

// The reply as text: its bytes, never more than it holds, NUL-terminated.
void TraceReceivedStatus(const CTraceScope& scope, const void* reply, int length) {
    if (!GetTraceSwitch()) return;
    // A negative length counts as zero. The text goes out through %s, so a reply with a zero byte
    // inside shows only up to that byte.
    const int count = length > 0 ? length : 0;
    std::unique_ptr<char[]> text(new (std::nothrow) char[count + 1]);
    if (!text) return;
    if (count > 0) std::memcpy(text.get(), reply, count);
    text[count] = '\0';
    scope.Write("Received status : %s\n", text.get());
}

// "InstallPath" under the driver key, empty when the key or value is missing.
CRefString ReadInstallPath() {
    CRegistryKey key(HKEY_LOCAL_MACHINE, GetDriverKeyText());
    if (!key.IsOpen()) return CRefString();
    return key.ReadString(kDriverInstallPath, "", MAX_PATH);
}

// dir + "\" + name, without doubling a backslash that dir already ends with.
CRefString JoinPath(const CRefString& dir, const char* name) {
    CRefString path = dir;
    // An empty dir would give "\name", so both callers deal with an empty install path before they
    // join.
    if (path.IsEmpty() || path[path.GetLength() - 1] != '\\') path += '\\';
    path += name;
    return path;
}

// Pads the topic to three digits: "TSS" and 7 give "TSS007". Even the longest int fits the
// callers' 16 bytes with its NUL.
void TopicKey(char* key, size_t size, const char* prefix, int topic) {
    std::snprintf(key, size, "%s%03d", prefix, topic);
}

}  // namespace

CStatusInfo::CStatusInfo() : m_bHtml(0) {}

CStatusInfo::~CStatusInfo() {}

int CStatusInfo::SetSetupFile(const char* path) {
    m_strSetupFile = path ? path : "";
    if (path) {
        if (IsHtmlClassRegistered()) m_bHtml = 1;
    }
    return 1;
}

void CStatusInfo::SetPrinter(const char* localName, const char* networkName) {
    m_strLocalName = localName ? localName : "";
    m_strNetworkName = networkName ? networkName : "";
}

CStatusObject* CStatusInfo::CreateStatusObject(DWORD channelID, const void* reply, int length, int statusNo,
                                               int networkFlag) {
    CTraceScope scope("CStatusInfo::CreateStatusObject");
    scope.Write("Channel : %08x\n", channelID);
    if (reply) {
        TraceReceivedStatus(scope, reply, length);
        scope.Write("Size : %d\n", length);
    }

    DECODED_STATUS decoded;
    const int ok = DecodeStatusReply(channelID, reply, length, &decoded);
    // Runs before the result is tested, so DecodeStatusReply has to set bReply on failure too.
    if (decoded.bReply) TraceStatusNo(decoded.reply, decoded.nCodeRow);
    if (!ok) return nullptr;

    // A nonzero statusNo overrides the reply's own number, but the kind still comes from the
    // channel. With statusNo 0 and nothing decoded, the number is -1.
    const int number = statusNo != 0 ? statusNo : decoded.nStatusNo;
    scope.Write("StatusNo : %d\n", number);

    STATUS_LOOKUP lookup;
    LookupStatusRecord(decoded.nKind, number, &lookup);
    // After a fallback the trace holds two index lines: the first lookup's, then that of the
    // record for -1.
    TraceTableIndex(lookup.nFirstIndex);
    if (lookup.bFallback) TraceTableIndex(lookup.nIndex);
    if (lookup.nIndex < 0) return nullptr;

    // A local copy, so the network buttons change this record and not the table's row.
    STATUS_RECORD record = StatusRecord(lookup.nIndex);
    if (networkFlag) ApplyNetworkButtons(&record);

    // Stays all zero when the category has no appearance row.
    APPEARANCE_ROW appearance = {};
    if (const APPEARANCE_ROW* row = FindAppearance(record.nAppearance)) appearance = *row;

    STATUS_SUPPORT support = {SUPPORT_NONE, CRefString(), nullptr, 0};
    if (!m_strSetupFile.IsEmpty()) ResolveSupport(record, &support);

    return new (std::nothrow) CStatusObject(decoded.bReply ? &decoded.reply : nullptr, record, appearance, support);
}

// A single lookup: unlike CreateStatusObject, it does not fall back to the record for -1.
int CStatusInfo::SearchStatusInfo(WORD kind, int statusNo) {
    const int index = FindStatusRecord(kind, statusNo);
    TraceTableIndex(index);
    return index;
}

WORD CStatusInfo::GetStatusNo(const StatusReply& reply) {
    int row = -1;
    const WORD statusNo = MatchStatusCode(reply, &row);
    TraceStatusNo(reply, row);
    return statusNo;
}

// The fields are reset first because each later step writes them only on success; a step that
// fails leaves SUPPORT_NONE for the next one to replace.
int CStatusInfo::ResolveSupport(const STATUS_RECORD& record, STATUS_SUPPORT* support) {
    support->nKind = SUPPORT_NONE;
    support->strPath.Empty();
    support->hResource = nullptr;
    support->wValue = 0;

    const int topic = record.nHelpTopic;
    char key[16];
    TopicKey(key, sizeof key, "TSS", topic);
    // A setup file without a language section reads as -1, which offers support.
    if (CachedLanguageInt(key, 0, m_strSetupFile) == 0) return support->nKind;

    if (m_bHtml && ResolveHtmlPage(topic, support)) return support->nKind;
    // A utility value of -1 marks a record without a utility and skips loading the library.
    if (record.nUtilityValue != -1 && ResolveUtility(record.nUtilityValue, support)) return support->nKind;

    HRSRC resource = FindResourceA(GetResourceInstance(), MAKEINTRESOURCEA(kHelpResourceBase + topic), RT_RCDATA);
    if (resource) {
        support->nKind = SUPPORT_RESOURCE;
        support->hResource = resource;
    }
    return support->nKind;
}

int CStatusInfo::ResolveHtmlPage(int topic, STATUS_SUPPORT* support) {
    char key[16];
    TopicKey(key, sizeof key, "TSF", topic);
    char page[MAX_PATH] = "";
    if (CachedLanguageString(key, page, sizeof page, m_strSetupFile) != 0) return 0;

    CRefString dir = ReadInstallPath();
    // Without an install path the page is looked for in the current directory.
    if (dir.IsEmpty()) dir = ".\\";
    CRefString path = JoinPath(dir, page);
    OFSTRUCT of = {};
    of.cBytes = sizeof of;
    // OF_EXIST only tests for the file and leaves no handle open. Support is still untouched here,
    // so a missing page lets ResolveSupport go on to the utility.
    if (OpenFile(path, &of, OF_EXIST) == HFILE_ERROR) return 0;
    support->nKind = SUPPORT_HTML;
    support->strPath = path;
    return 1;
}

// The command channel's attributes tell a local printer from one reached over
// the network.
int CStatusInfo::IsLocalPrinter() {
    const bool byLocalName = !m_strLocalName.IsEmpty();
    CBidiChannel channel(byLocalName ? ZB_TYPE_LOCAL : ZB_TYPE_NETWORK,
                         byLocalName ? m_strLocalName.c_str() : m_strNetworkName.c_str(), ZB_CHANNEL_COMMAND, 0);
    // When no channel could be selected the answer is 0, so the printer is treated as a network
    // one.
    return channel.IsSelected() && !(channel.GetSelectedAttributes() & ZB_ATTR_NETWORK);
}

int CStatusInfo::ResolveUtility(int utilityValue, STATUS_SUPPORT* support) {
    CRefString path = ReadInstallPath();
    // Joining an empty name only adds the closing backslash: "C:\Drv" becomes "C:\Drv\", ready for
    // the file name.
    if (!path.IsEmpty()) path = JoinPath(path, "");
    const int local = IsLocalPrinter();

    char utility[MAX_PATH] = "";
    // Without a "UTILITY" entry there is no file to load.
    if (CachedLanguageString("UTILITY", utility, sizeof utility, m_strSetupFile) != 0) return 0;
    path += utility;

    // The library is loaded here only to see whether it has the export; just the kind and value
    // are passed on.
    CModule module(LoadLibraryA(path));
    if (!module) return 0;
    // Each form needs its own export. A library with only the other one gives no support here, and
    // the built-in resource is tried next.
    if (local) {
        if (GetProcAddress(module.Get(), "UtInkReplacement")) {
            support->nKind = SUPPORT_LOCAL_UTILITY;
            support->wValue = 0;
        }
    } else if (GetProcAddress(module.Get(), "WndInkReplacement")) {
        support->nKind = SUPPORT_NETWORK_UTILITY;
        support->wValue = static_cast<WORD>(utilityValue);
    }
    // Relies on ResolveSupport having set the kind to SUPPORT_NONE, so any other kind was set just
    // above.
    return support->nKind != SUPPORT_NONE;
}
