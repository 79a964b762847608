/*
 * Shows one print job in a band of controls and keeps it current as snapshots of the job arrive.
 * SetViewStatus copies the job into m_job, and the Show methods then read that copy rather than
 * the caller's object. Init has to come first, because it binds the picture and the bar to their
 * controls. Between updates the view remembers the last job ID and the last print settings, so
 * that it can tell a new job and skip a repeated paper lookup.
 */
#include "window/views/ProgressView.h"

#include <climits>
#include <cstring>

#include "resources/AccessibleNameIds.h"
#include "resources/DetailIds.h"
#include "resources/StatusArtIds.h"
#include "resources/StatusTextIds.h"
#include "foundation/dialog/FittedText.h"
#include "foundation/dialog/WindowText.h"
#include "foundation/NumberFormat.h"
#include "window/views/PaperNames.h"
#include "foundation/DisplayDpi.h"

namespace {

// The controls of the band, moved, shown and enabled together.
const int kControls[] = {
    IDC_PROGRESS_DOCUMENT, IDC_PROGRESS_PAGES,    IDC_PROGRESS_TIME, IDC_PROGRESS_LABEL, IDC_PROGRESS_PICTURE,
    IDC_PROGRESS_BAR,      IDC_PROGRESS_SETTINGS, IDC_PRNSTOP_BTN,   IDC_PRNPAUSE_BTN,   0,
};

// The picture's animation, one frame every 500 ms.
const DWORD kPictureSequence[] = {IDB_PROGRESS_1, IDB_PROGRESS_2, IDB_PROGRESS_3};
// Width and height are unscaled pixels; Init passes both through ScaleToDisplay.
constexpr int kPictureWidth = 100;
constexpr int kPictureHeight = 85;
// The paused sign over the picture: its top edge, right of the printer.
const SECOND_ICON kPausedIcon = {IDI_PROGRESS_PAUSED, 32, 0, 32, 32, 1};

constexpr COLORREF kBarBackground = 0xFFFFFF;
// Tested against dwJobStatus in ShowPauseState.
constexpr DWORD kPausedBit = 0x10;
constexpr DWORD kSecondsPerMinute = 60;
// The bar's range without a maximum.
constexpr int kDefaultBarMax = 100;

// The job's media code and the string of its name.
struct MEDIA_NAME {
    // Compared with wPrintSettings[1] of the job, the second of its three codes.
    WORD wCode;
    int nStringId;
};
// code  string
const MEDIA_NAME kMediaNames[] = {
    // clang-format off
    {1,   IDS_MEDIA_PLAIN},
    {2,   IDS_MEDIA_TRANSPARENCY},
    {257, IDS_MEDIA_INKJET},
    {258, IDS_MEDIA_PHOTO_QUALITY},
    {259, IDS_MEDIA_GLOSSY_PHOTO},
    {260, IDS_MEDIA_PHOTO},
    {261, IDS_MEDIA_MATTE_PHOTO},
    {262, IDS_MEDIA_PREMIUM_GLOSSY},
    {264, IDS_MEDIA_ENVELOPE},
    {266, IDS_MEDIA_IRON_ON},
    {267, IDS_MEDIA_POSTCARD},
    {268, IDS_MEDIA_HEAVY_MATTE},
    {271, IDS_MEDIA_BACKLIGHT_FILM},
    {272, IDS_MEDIA_ADHESIVE},
    {283, IDS_MEDIA_PHOTO_STICKERS},
    {285, IDS_MEDIA_DISC_LABEL},
    // clang-format on
};

}  // namespace

// A linear search through the table. Code 257 gives IDS_MEDIA_INKJET; a code in one of the gaps,
// such as 263, falls through to IDS_MEDIA_OTHER.
int MediaNameId(WORD code) {
    for (const MEDIA_NAME& media : kMediaNames)
        if (media.wCode == code) return media.nStringId;
    return IDS_MEDIA_OTHER;
}

// The zeroed last settings could equal a real job's codes 0, 0, 0, so m_bSettingsShown records
// separately whether anything was written yet.
CProgressView::CProgressView()
    : m_job(), m_bUpdated(0), m_dwLastJobId(0), m_wLastSettings{0, 0, 0}, m_bSettingsShown(0) {}

CProgressView::~CProgressView() = default;

int CProgressView::Init(HWND hwnd, HINSTANCE module, const char* setupFile, const char* profileName) {
    CViewBase::Init(hwnd, module, setupFile, profileName);
    SetControls(kControls);
    m_picture.SetModule(module);
    m_picture.SubclassControl(Item(IDC_PROGRESS_PICTURE));
    m_picture.SetIconSize(ScaleToDisplay(kPictureWidth), ScaleToDisplay(kPictureHeight));
    // The animation runs while the band is shown: the status window spends
    // most of its time without it.
    m_picture.SetPaused(m_bShown ? FALSE : TRUE);
    m_picture.SetBitmapSequence(ARRAYSIZE(kPictureSequence), kPictureSequence);
    SetWindowName(Item(IDC_PROGRESS_PICTURE), LoadText(IDS_NAME_PRINTING_PICTURE));
    m_bar.SubclassControl(Item(IDC_PROGRESS_BAR));
    m_bar.SetBarColor(GetSysColor(COLOR_ACTIVECAPTION), FALSE);
    m_bar.SetBkColor(kBarBackground, TRUE);
    return InitBand(IDC_MARK_PROGRESS, 0);
}

void CProgressView::Release() {
    // Stops the picture's timer: no sequence and no blinking icon.
    m_picture.SetBitmapSequence(0, nullptr);
    m_picture.SetSecondIcon(nullptr);
}

// The loop ends at the 0 that closes kControls; an ID added after it would be ignored.
int CProgressView::SetActive(int flag) {
    for (const int* id = kControls; *id; ++id) EnableItem(*id, flag);
    return CViewBase::SetActive(flag);
}

int CProgressView::SetShown(int flag) {
    for (const int* id = kControls; *id; ++id) ShowItem(*id, flag);
    m_picture.SetPaused(flag ? FALSE : TRUE);
    return CViewBase::SetShown(flag);
}

// A null name is stored as an empty string, so PaperName has a string to pass for both.
void CProgressView::SetPrinterNames(const char* localName, const char* networkName) {
    m_strLocalName = localName ? localName : "";
    m_strNetworkName = networkName ? networkName : "";
}

int CProgressView::GetControlState(int id) const {
    if (id != IDC_PRNSTOP_BTN && id != IDC_PRNPAUSE_BTN) return 0;
    return ReadControlState(id);
}

void CProgressView::SetControlState(int id, int state) {
    if (id != IDC_PRNSTOP_BTN && id != IDC_PRNPAUSE_BTN) return;
    WriteControlState(id, state);
}

CRefString CProgressView::LoadText(UINT id) const {
    CRefString text;
    text.LoadString(id, m_hModule);
    return text;
}

// Without a job the record is zeroed: the name and time become empty, the counters 0 and the bar
// returns to its start.
int CProgressView::SetViewStatus(const CStatusObject*, const CCurrentJob* job) {
    if (job)
        job->GetRecord(&m_job);
    else
        std::memset(&m_job, 0, sizeof(m_job));
    if (!m_bUpdated) m_dwLastJobId = m_job.dwJobId;

    // The document name may fill its field without a NUL.
    char document[sizeof(m_job.szDocument) + 1];
    // The buffer is one byte longer than the field, so a name that fills the field completely
    // still gets its terminator.
    std::memcpy(document, m_job.szDocument, sizeof(m_job.szDocument));
    document[sizeof(m_job.szDocument)] = '\0';
    m_documentLabel.Set(Item(IDC_PROGRESS_DOCUMENT), document);

    const DWORD pages[] = {m_job.dwPageInfo[0], m_job.dwPageInfo[1]};
    SetItemText(IDC_PROGRESS_PAGES, FormatNumbers(LoadText(IDS_PROGRESS_PAGES), pages, 2));

    ShowSettings();
    ShowTime();
    ShowProgress();

    // The first update never enters here, so buttons keep the state they had before it. Later, a
    // changed ID enables them only while the band is active.
    if (m_bUpdated && m_job.dwJobId != m_dwLastJobId && m_bActive) {
        // A new job: the buttons a job command disabled are back.
        EnableItem(IDC_PRNPAUSE_BTN, 1);
        EnableItem(IDC_PRNSTOP_BTN, 1);
    }
    // Runs after the buttons are enabled again, because it reads whether the stop button is
    // enabled.
    ShowPauseState();

    m_dwLastJobId = m_job.dwJobId;
    m_bUpdated = 1;
    return 1;
}

// Rebuilds the text only when one of the three codes differs from the last ones written. This
// spares the driver query behind PaperName on most updates of the same job.
void CProgressView::ShowSettings() {
    const WORD* codes = m_job.wPrintSettings;
    if (m_bSettingsShown && std::memcmp(codes, m_wLastSettings, sizeof(m_wLastSettings)) == 0) return;
    CRefString text = LoadText(IDS_MEDIA_TYPE);
    text += " : ";
    text += LoadText(MediaNameId(codes[1]));
    text += "\r\n";
    text += LoadText(IDS_PAPER_SIZE);
    text += " : ";
    text += PaperName(codes[2]);
    text += "\r\n";
    if (HWND edit = Item(IDC_PROGRESS_SETTINGS)) {
        // An equal text is not set again, but the caret is hidden in either case.
        if (WindowText(edit) != text) SetWindowTextA(edit, text);
        HideCaret(edit);
    }
    std::memcpy(m_wLastSettings, codes, sizeof(m_wLastSettings));
    m_bSettingsShown = 1;
}

CRefString CProgressView::PaperName(WORD code) const {
    CRefString name;
    if (!FindPaperName(m_strLocalName, m_strNetworkName, code, &name)) name = LoadText(IDS_PAPER_SIZE_UNKNOWN);
    return name;
}

// Whole minutes are rounded down: 150 seconds shows 2 minutes, 59 shows 59 seconds. Without a
// valid time the field is emptied, so no old value stays.
void CProgressView::ShowTime() {
    CRefString text;
    if (m_job.bTimeValid) {
        const DWORD minutes = m_job.dwTime / kSecondsPerMinute;
        if (minutes > 0)
            text = FormatNumbers(LoadText(IDS_PROGRESS_MINUTES), &minutes, 1);
        else
            text = FormatNumbers(LoadText(IDS_PROGRESS_SECONDS), &m_job.dwTime, 1);
    }
    SetItemText(IDC_PROGRESS_TIME, text);
}

// A zero maximum becomes 0 of 100, which also keeps the percentage's division from dividing by
// zero. The percentage is cut, not rounded: 3 of 7 gives 42. Its product is taken in 64 bits,
// since a position of 50,000,000 times 100 no longer fits a DWORD.
void CProgressView::ShowProgress() {
    DWORD maximum = m_job.dwProgressMax;
    DWORD position = m_job.dwProgress;
    if (maximum == 0) {
        maximum = kDefaultBarMax;
        position = 0;
    }
    // The bar counts in int: a larger range is scaled down, keeping the ratio.
    while (maximum > static_cast<DWORD>(INT_MAX)) {
        // One halving is enough for a DWORD: 0xFFFFFFFF becomes 0x7FFFFFFF, which is INT_MAX.
        maximum >>= 1;
        position >>= 1;
    }
    // A position past the end is held there, so the percentage stays at 100 or below.
    if (position > maximum) position = maximum;
    m_bar.SetRange(0, static_cast<int>(maximum), FALSE);
    m_bar.SetPos(static_cast<int>(position), TRUE);

    // The bar's name says the progress in figures (a screen reader reads it).
    const DWORD percent = static_cast<DWORD>(static_cast<unsigned long long>(position) * 100 / maximum);
    SetWindowName(Item(IDC_PROGRESS_BAR), FormatNumbers(LoadText(IDS_NAME_PROGRESS), &percent, 1));
}

// The button's caption serves as the memory of the state shown. When it already matches the job's
// state, the method returns before touching the icon or the enabled state, so those change only
// together with the caption.
void CProgressView::ShowPauseState() {
    HWND pause = Item(IDC_PRNPAUSE_BTN);
    if (!pause) return;
    const bool paused = (m_job.dwJobStatus & kPausedBit) != 0;
    const CRefString caption = LoadText(paused ? IDS_BUTTON_RESUME : IDS_BUTTON_PAUSE);
    if (WindowText(pause) == caption) return;
    SetWindowTextA(pause, caption);
    if (paused) {
        // The paused icon's place and size are given for 96 DPI.
        SECOND_ICON icon = kPausedIcon;
        icon.dwX = static_cast<DWORD>(ScaleToDisplay(static_cast<int>(icon.dwX)));
        icon.dwY = static_cast<DWORD>(ScaleToDisplay(static_cast<int>(icon.dwY)));
        icon.dwWidth = static_cast<DWORD>(ScaleToDisplay(static_cast<int>(icon.dwWidth)));
        icon.dwHeight = static_cast<DWORD>(ScaleToDisplay(static_cast<int>(icon.dwHeight)));
        m_picture.SetSecondIcon(&icon);
    } else {
        m_picture.SetSecondIcon(nullptr);
    }
    // After a change of caption, a disabled pause button comes back only if the stop button is
    // enabled and the band active. With both disabled, it stays so until the job ID changes.
    if (!IsWindowEnabled(pause) && IsWindowEnabled(Item(IDC_PRNSTOP_BTN)) && m_bActive) EnableItem(IDC_PRNPAUSE_BTN, 1);
}
