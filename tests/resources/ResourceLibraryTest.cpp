// PWRES.DLL loaded as a data file, the way the status window and the preferences
// see it: every text, icon and bitmap of the status display is there, with the
// sizes and formats the code draws and formats them with, and the library holds
// nothing but resources.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "controls/ControlCodes.h"
#include "resources/ArtDpiIds.h"
#include "resources/CartridgeIds.h"
#include "resources/ProgressIds.h"
#include "resources/DetailIds.h"
#include "resources/ResourceIds.h"
#include "resources/StatusArtIds.h"
#include "resources/StatusTextIds.h"
#include "status/StatusTable.h"

namespace {

// The name has no path, so two lookups must find the same file: the fixture leaves it to the
// LoadLibraryExA search, while FileBytes opens it relative to the current directory.
const char kLibrary[] = "PWRES.DLL";
const size_t kButtonCaptionMax = 32;  // the status view loads captions into 32 characters

// Maps the library anew for each test. Pointers returned by Resource point into that mapping, so
// they are valid until TearDown frees it and must not be kept or freed by a test.
class ResourceLibraryTest : public testing::Test {
protected:
    void SetUp() override {
        // Loading as a data file maps the library without running an entry point or resolving
        // imports, which is enough for the resource functions.
        m_module = LoadLibraryExA(kLibrary, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        // A fatal failure here makes gtest skip the test body, so the tests may use m_module
        // without checking it. TearDown still runs, hence its null check.
        ASSERT_NE(nullptr, m_module) << "error " << GetLastError();
    }
    void TearDown() override {
        if (m_module) FreeLibrary(m_module);
    }

    // The string, and whether it exists (an empty string counts as missing,
    // as it does for LoadStringA's callers).
    bool Text(UINT id, std::string* text) const {
        // LoadStringA returns the length without the terminator and cuts a longer text to fit, so
        // at most 4095 characters come back.
        std::vector<char> buffer(4096);
        const int length = LoadStringA(m_module, id, buffer.data(), static_cast<int>(buffer.size()));
        // The output is assigned on failure too, so a missing string leaves an empty text and not
        // the previous one. The tests rely on this, since they reuse one variable for many
        // lookups.
        text->assign(buffer.data(), length > 0 ? length : 0);
        return length > 0;
    }

    // Finds a resource by number and type, leaving the choice of language to the system;
    // ResourceIn below takes the language from its caller. *size is written only when the resource
    // is found, so callers start it at 0.
    const BYTE* Resource(UINT id, LPCSTR type, DWORD* size) const {
        HRSRC found = FindResourceA(m_module, MAKEINTRESOURCEA(id), type);
        if (!found) return nullptr;
        *size = SizeofResource(m_module, found);
        HGLOBAL loaded = LoadResource(m_module, found);
        return loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    }

    HMODULE m_module = nullptr;
};

// The integer conversions of a format text: their count, or -1 when the text
// has any other conversion (a %s given an integer would read through it).
int IntegerConversions(const std::string& text) {
    // One pass over the text: "%d / %d" gives 2, "100%%" gives 0, and "%s" gives -1. Flags and a
    // width may stand between the percent sign and the letter, so "%02d" counts as 1. A precision
    // or a length modifier, as in "%.2d" or "%ld", gives -1.
    int count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        // Steps onto the character after the percent sign; a text that ends in a lone percent sign
        // is rejected.
        if (++i >= text.size()) return -1;
        // A doubled percent sign prints one and takes no argument, so it is not counted.
        if (text[i] == '%') continue;
        while (i < text.size() && (std::strchr("-+ #0", text[i]) || isdigit(static_cast<unsigned char>(text[i])))) ++i;
        if (i >= text.size() || !std::strchr("diu", text[i])) return -1;
        ++count;
    }
    return count;
}

// ---------------------------------------------------------------- strings

struct TEXT_NEED {
    UINT id;
    // Compared for equality: a text with too few conversions would drop a value, and one with too
    // many would read an argument that was not passed.
    int conversions;  // integer conversions the code formats the text with
    const char* use;
};

// A text that the display starts to use needs a row here, with the number of integers passed when
// it is formatted. A count of 0 means the text may hold no conversion except a doubled percent
// sign.
const TEXT_NEED kTexts[] = {
    {IDS_CAPTION, 0, "message box caption and title"},
    {IDS_BUTTON_PAUSE, 0, "pause button"},
    {IDS_BUTTON_RESUME, 0, "pause button of a paused job"},
    {IDS_BUTTON_TIPS, 0, "tips toggle"},
    {IDS_PAPER_SIZE, 0, "print settings: paper label"},
    {IDS_PAPER_SIZE_UNKNOWN, 0, "print settings: unknown paper"},
    {IDS_MEDIA_TYPE, 0, "print settings: media label"},
    {IDS_MEDIA_OTHER, 0, "media, any other code"},
    {IDS_MEDIA_PLAIN, 0, "media 1"},
    {IDS_MEDIA_TRANSPARENCY, 0, "media 2"},
    {IDS_MEDIA_INKJET, 0, "media 257"},
    {IDS_MEDIA_PHOTO_QUALITY, 0, "media 258"},
    {IDS_MEDIA_GLOSSY_PHOTO, 0, "media 259"},
    {IDS_MEDIA_PHOTO, 0, "media 260"},
    {IDS_MEDIA_MATTE_PHOTO, 0, "media 261"},
    {IDS_MEDIA_PREMIUM_GLOSSY, 0, "media 262"},
    {IDS_MEDIA_ENVELOPE, 0, "media 264"},
    {IDS_MEDIA_IRON_ON, 0, "media 266"},
    {IDS_MEDIA_POSTCARD, 0, "media 267"},
    {IDS_MEDIA_HEAVY_MATTE, 0, "media 268"},
    {IDS_MEDIA_BACKLIGHT_FILM, 0, "media 271"},
    {IDS_MEDIA_ADHESIVE, 0, "media 272"},
    {IDS_MEDIA_PHOTO_STICKERS, 0, "media 283"},
    {IDS_MEDIA_DISC_LABEL, 0, "media 285"},
    {IDS_PROGRESS_PAGES, 2, "page counters"},
    {IDS_PROGRESS_MINUTES, 1, "minutes left"},
    {IDS_PROGRESS_SECONDS, 1, "seconds left"},
    {IDS_IR_BLACK_MANY, 0, "IR: black 100 or more"},
    {IDS_IR_BLACK_PAGES, 1, "IR: black value"},
    {IDS_IR_BLACK_NONE, 0, "IR: black 0 or less"},
    {IDS_IR_COLOR_MANY, 0, "IR: colour 100 or more"},
    {IDS_IR_COLOR_PAGES, 1, "IR: colour value"},
    {IDS_IR_COLOR_NONE, 0, "IR: colour 0 or less"},
    {IDS_OPERATION_FAILED, 0, "support page failed"},
    {IDS_SUPPORT_FAILED_CAPTION, 0, "support page failed: caption"},
    {IDS_SUPPORT_ASK, 0, "question before a support web page"},
    {IDS_SUPPORT_ASK_CAPTION, 0, "question before a support web page: caption"},
    {IDS_TIP_SPECIAL, 0, "the ink tip"},
};

// Uses EXPECT throughout, so one run reports every bad row. A missing text is empty and counts 0
// conversions, so a row that needs 1 or 2 fails both checks, while a row that needs 0 fails only
// the first.
TEST_F(ResourceLibraryTest, EveryTextOfTheDisplayExistsWithTheConversionsItIsFormattedWith) {
    for (const TEXT_NEED& need : kTexts) {
        std::string text;
        EXPECT_TRUE(Text(need.id, &text)) << need.id << " (" << need.use << ") is missing";
        EXPECT_EQ(need.conversions, IntegerConversions(text)) << need.id << " (" << need.use << "): \"" << text << "\"";
    }
}

// Walks the status table itself and not a list kept here, so a record added to the table is
// checked without a change to this test.
TEST_F(ResourceLibraryTest, EveryStatusRecordHasItsTextsAndButtonCaptions) {
    for (int i = 0; i < StatusRecordCount(); ++i) {
        const STATUS_RECORD& record = StatusRecord(i);
        // Kind and status number together name the record in a failure message, for example
        // "record 1/20".
        const std::string row = "record " + std::to_string(record.nKind) + "/" + std::to_string(record.nStatusNo);
        std::string text;
        EXPECT_TRUE(Text(record.nMessageText, &text)) << row << ": message " << record.nMessageText;
        // Zero conversions are demanded, so a stray percent sign in a message or status text fails
        // here even if the text exists.
        EXPECT_EQ(0, IntegerConversions(text)) << row << ": message \"" << text << "\"";
        EXPECT_TRUE(Text(record.nStatusText, &text)) << row << ": status text " << record.nStatusText;
        EXPECT_EQ(0, IntegerConversions(text)) << row << ": status text \"" << text << "\"";
        for (int button : {record.nMainButton, record.nSubButton}) {
            // SUB_BUTTON_NONE marks a slot without a button, so there is no string to look up for
            // it.
            if (button == SUB_BUTTON_NONE) continue;
            EXPECT_TRUE(Text(button, &text)) << row << ": button " << button;
            EXPECT_LE(text.size(), kButtonCaptionMax) << row << ": button " << button << " \"" << text << "\"";
        }
    }
}

// Checks a fixed list of captions whether or not a status record names them, so a caption such as
// pause or resume is measured even if no record refers to it.
TEST_F(ResourceLibraryTest, ButtonCaptionsFitTheirBuffer) {
    for (UINT id : {IDS_BUTTON_OK, IDS_STOP, IDS_BUTTON_PAUSE, IDS_BUTTON_RESUME, IDS_BUTTON_TIPS, IDS_DISCHARGE_PAPER,
                    IDS_INK_CANCEL, IDS_BUTTON_SUB}) {
        std::string text;
        EXPECT_TRUE(Text(id, &text)) << "button " << id;
        EXPECT_LE(text.size(), kButtonCaptionMax) << "button " << id << " \"" << text << "\"";
    }
}

// A plain decimal number, or -1.
long Decimal(const std::string& text) {
    // A sign, a space or any other character that is not a digit makes the result -1, so "-5" and
    // "5 " are both refused.
    for (char c : text)
        if (!isdigit(static_cast<unsigned char>(c))) return -1;
    // Nine digits are the limit because long has 32 bits on Windows: 999999999 fits, while a tenth
    // digit could make std::stol throw instead of returning -1.
    return text.empty() || text.size() > 9 ? -1 : std::stol(text);
}

// A help topic as the tips view reads it: "0x" and hexadecimal digits, or a
// decimal number; -1 when it is neither.
long HelpTopic(const std::string& text) {
    // A bare "0x" is not longer than two characters, so it falls through to Decimal, which refuses
    // the x and gives -1.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        for (size_t i = 2; i < text.size(); ++i)
            if (!isxdigit(static_cast<unsigned char>(text[i]))) return -1;
        // The limit of nine characters includes the prefix, which leaves seven hexadecimal digits.
        // The largest value, 0xFFFFFFF, is 268435455 and stays positive in a 32-bit long, so it
        // cannot be mistaken for the -1 of a failure. "0x1A" gives 26.
        return text.size() > 9 ? -1 : std::stol(text.substr(2), nullptr, 16);
    }
    return Decimal(text);
}

// Ties three things together that have to change together: the count string, the run of tip texts
// and the parallel run of topics. Adding a tip means a new text, a new topic and a higher count.
TEST_F(ResourceLibraryTest, TipCountMatchesTheTipsAndEveryTipHasATopic) {
    std::string text;
    ASSERT_TRUE(Text(IDS_TIP_COUNT, &text));
    const long count = Decimal(text);
    // Fatal, because the count bounds the loop below; it must be at least 2, the special tip and
    // one listed tip.
    ASSERT_GT(count, 1) << "\"" << text << "\"";
    ASSERT_TRUE(Text(IDS_TIP_SPECIAL_TOPIC, &text));
    EXPECT_GE(HelpTopic(text), 0) << "special tip topic \"" << text << "\"";

    // The count includes the special tip: the list holds count - 1 pairs.
    for (long k = 0; k < count - 1; ++k) {
        // Tip k and its topic share the offset k from their two bases. With a count of 5, k runs
        // from 0 to 3.
        EXPECT_TRUE(Text(IDS_TIP_FIRST + k, &text)) << "tip " << k;
        EXPECT_EQ(0, IntegerConversions(text)) << "tip " << k << " \"" << text << "\"";
        EXPECT_TRUE(Text(IDS_TIP_TOPIC_FIRST + k, &text)) << "topic of tip " << k;
        EXPECT_GE(HelpTopic(text), 0) << "topic of tip " << k << " \"" << text << "\"";
    }
    // Looks at the first ID after the list; with a count of 5 that is IDS_TIP_FIRST + 4. A text
    // there means that a tip was added without raising the count.
    EXPECT_FALSE(Text(IDS_TIP_FIRST + count - 1, &text)) << "a tip past the count is never shown: \"" << text << "\"";
}

// ---------------------------------------------------------------- icons

#pragma pack(push, 2)
struct GROUP_ICON_DIR {
    // These structures lie directly over the bytes of an RT_GROUP_ICON resource: one header of 6
    // bytes, then wCount entries. Field order and sizes must stay as they are.
    WORD wReserved;
    WORD wType;
    WORD wCount;
};
struct GROUP_ICON_ENTRY {
    // With 2-byte packing an entry takes 14 bytes, as in the resource. Natural alignment would pad
    // it to 16, and every entry after the first would be read from the wrong place.
    BYTE bWidth;
    BYTE bHeight;
    BYTE bColorCount;
    BYTE bReserved;
    WORD wPlanes;
    WORD wBitCount;
    DWORD dwBytesInRes;
    // The ID of the RT_ICON resource that holds the pixels; the group itself has only the
    // descriptions.
    WORD nId;
};
#pragma pack(pop)

// Selects which alpha rule an icon must meet in the icon test. The appearance test also uses it to
// keep overlays and ordinary icons from being exchanged.
enum ICON_LOOK {
    LOOK_PICTOGRAM,  // some pixels opaque, some transparent
    LOOK_OVERLAY,    // a pictogram, and at the status picture's size mostly
                     // transparent: the picture under it shows through
    LOOK_EMPTY,      // every pixel transparent
};

// Icons at least this wide count as lying over the picture in the icon test, and each appearance
// row must name a bitmap of exactly this size.
const SIZE kPictureSize = {75, 60};  // the status picture, and its overlay icons
// The same at 144 and 192 DPI: the overlay icons carry an image of each.
const SIZE kPictureSize144 = {113, 90};
// The factors are 1.5 and 2: 75 x 60 becomes 112.5 x 90, with the width rounded up to 113, and
// then 150 x 120. The status bitmaps below have the same sizes, so picture and overlay match at
// each DPI.
const SIZE kPictureSize192 = {150, 120};

struct ICON_NEED {
    UINT id;
    // The list must be complete and free of duplicates, as the number of images in the group is
    // compared with its length.
    std::vector<SIZE> sizes;  // every size the library carries an image for
    ICON_LOOK look;
    const char* use;
};

// 16, 32 and 48 at 96 DPI; the small and large icons at 144 (24, 48) and 192 DPI (32, 64).
const std::vector<SIZE> kIconSizes = {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};

// The rows copy kIconSizes while this table is initialised, so that vector has to be defined above
// it. The appearance test searches this table as well: an icon named there needs a row here with
// the right look.
const ICON_NEED kIcons[] = {
    {IDI_DETAIL, kIconSizes, LOOK_PICTOGRAM, "window icon, big and small"},
    {IDI_STATUS_COMMUNICATION, kIconSizes, LOOK_PICTOGRAM, "status icon: communication lost"},
    {IDI_STATUS_PAPER_JAM, kIconSizes, LOOK_PICTOGRAM, "status icon: paper jam"},
    {IDI_STATUS_WARNING, kIconSizes, LOOK_PICTOGRAM, "status icon: warning"},
    {IDI_STATUS_READY, kIconSizes, LOOK_PICTOGRAM, "status icon: ready"},
    {IDI_STATUS_ERROR, kIconSizes, LOOK_PICTOGRAM, "status icon: error"},
    {IDI_STATUS_INK, kIconSizes, LOOK_PICTOGRAM, "status icon: ink"},
    {IDI_STATUS_BLINK_OFF, kIconSizes, LOOK_EMPTY, "status icon: the empty blink phase"},
    {IDI_OVERLAY_PAPER_OUT,
     {kPictureSize, kPictureSize144, kPictureSize192, {16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}},
     LOOK_OVERLAY,
     "overlay: paper out"},
    {IDI_OVERLAY_CHECK_PRINTER,
     {kPictureSize, kPictureSize144, kPictureSize192, {16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}},
     LOOK_OVERLAY,
     "overlay: cover or cassette"},
    {IDI_PROGRESS_PAUSED, kIconSizes, LOOK_PICTOGRAM, "second icon of a paused job"},
    {IDI_TIPS,
     {{18, 18}, {27, 27}, {36, 36}, {16, 16}, {32, 32}, {48, 48}, {64, 64}},
     LOOK_PICTOGRAM,
     "tips toggle button (18 at 96, 27 at 144, 36 at 192 DPI)"},
};

// Pixels with partial alpha are in neither of the first two counts, only in total, so the two need
// not add up to it. A total of 0 means that the image was too short to count.
struct ALPHA_COUNT {
    int transparent = 0;
    int opaque = 0;
    int total = 0;
};

ALPHA_COUNT CountAlpha(const BITMAPINFOHEADER* header, DWORD size) {
    ALPHA_COUNT count;
    // The header of an icon image gives the height of colour image and mask together, so half of
    // it is the real height. A 16 x 16 icon has biHeight 32 and 256 pixels, and needs 40 + 1024
    // bytes for header and colour part.
    const DWORD pixels = static_cast<DWORD>(header->biWidth) * (header->biHeight / 2);
    if (header->biSize + pixels * 4 > size) return count;
    const BYTE* bgra = reinterpret_cast<const BYTE*>(header) + header->biSize;
    for (DWORD i = 0; i < pixels; ++i) {
        // Each pixel is four bytes, blue, green, red and alpha, so alpha is the fourth. Rows of
        // 32-bit pixels need no padding, which lets one index run over the whole image.
        const BYTE alpha = bgra[i * 4 + 3];
        if (alpha == 0) ++count.transparent;
        if (alpha == 255) ++count.opaque;
    }
    count.total = static_cast<int>(pixels);
    return count;
}

// Follows each icon from its group directory to the entry for a size, and from there to the
// RT_ICON image. Checks that guard a later pointer or array access are ASSERTs; those that only
// compare values are EXPECTs, so the remaining sizes are still examined.
TEST_F(ResourceLibraryTest, EveryIconHasA32BitImageWithAlphaAtEachSize) {
    for (const ICON_NEED& need : kIcons) {
        SCOPED_TRACE(std::to_string(need.id) + " (" + need.use + ")");
        DWORD size = 0;
        const BYTE* group = Resource(need.id, RT_GROUP_ICON, &size);
        ASSERT_NE(nullptr, group) << "icon missing";
        ASSERT_GE(size, sizeof(GROUP_ICON_DIR));
        const GROUP_ICON_DIR* dir = reinterpret_cast<const GROUP_ICON_DIR*>(group);
        ASSERT_EQ(1, dir->wType);
        // Must precede the use of entries: it proves that the resource is long enough for the
        // number of entries it claims.
        ASSERT_GE(size, sizeof(GROUP_ICON_DIR) + dir->wCount * sizeof(GROUP_ICON_ENTRY));
        const GROUP_ICON_ENTRY* entries = reinterpret_cast<const GROUP_ICON_ENTRY*>(dir + 1);
        // Together with the search below, this rules out extra and repeated images: if every
        // listed size is found and the counts agree, there is exactly one image for each.
        EXPECT_EQ(need.sizes.size(), dir->wCount) << "images";

        for (const SIZE& wanted : need.sizes) {
            const std::string at = std::to_string(wanted.cx) + "x" + std::to_string(wanted.cy);
            const GROUP_ICON_ENTRY* entry = nullptr;
            for (WORD i = 0; i < dir->wCount; ++i)
                if (entries[i].bWidth == wanted.cx && entries[i].bHeight == wanted.cy) entry = &entries[i];
            ASSERT_NE(nullptr, entry) << "no image of " << at;
            EXPECT_EQ(32, entry->wBitCount) << at;

            // What the system picks for that size is that very image.
            const int picked =
                LookupIconIdFromDirectoryEx(const_cast<BYTE*>(group), TRUE, wanted.cx, wanted.cy, LR_DEFAULTCOLOR);
            // Having the right image is not enough, since the system makes its own choice from the
            // directory. If it picked another entry, the icon would be drawn scaled.
            EXPECT_EQ(entry->nId, picked) << "picked for " << at;

            DWORD imageSize = 0;
            const BYTE* image = Resource(entry->nId, RT_ICON, &imageSize);
            ASSERT_NE(nullptr, image) << at;
            ASSERT_GE(imageSize, sizeof(BITMAPINFOHEADER)) << at;
            const BITMAPINFOHEADER* header = reinterpret_cast<const BITMAPINFOHEADER*>(image);
            EXPECT_EQ(wanted.cx, header->biWidth) << at;
            // The stored height is doubled for the mask, so a 75 x 60 overlay has 120 here.
            EXPECT_EQ(2 * wanted.cy, header->biHeight) << at << ": image and mask";
            EXPECT_EQ(32, header->biBitCount) << at;
            const ALPHA_COUNT alpha = CountAlpha(header, imageSize);
            ASSERT_GT(alpha.total, 0) << at << ": image cut short";
            // Only the three picture-sized images of an overlay, 75 pixels wide and more, get the
            // stricter rule. Its images of 16 to 64 pixels are judged like a pictogram.
            const bool overPicture = wanted.cx >= kPictureSize.cx;
            if (need.look == LOOK_EMPTY) {
                EXPECT_EQ(alpha.total, alpha.transparent) << at << ": not empty";
            } else if (need.look == LOOK_OVERLAY && overPicture) {
                EXPECT_GT(alpha.opaque, 0) << at << ": no opaque pixel";
                // A 75 x 60 overlay has 4500 pixels, so at least 2251 must be fully transparent.
                // Partly transparent pixels do not help to reach that number.
                EXPECT_GT(alpha.transparent, alpha.total / 2) << at << ": hides most of the picture";
            } else {
                EXPECT_GT(alpha.transparent, 0) << at << ": no transparent pixel";
                EXPECT_GT(alpha.opaque, 0) << at << ": no opaque pixel";
            }
        }
    }
}

// The icons load through the system at the sizes the display asks for.
TEST_F(ResourceLibraryTest, IconsLoadAtTheSizesTheDisplayDrawsThem) {
    const struct {
        UINT id;
        int cx, cy;
        const char* use;
    } cases[] = {
        {IDI_STATUS_READY, 32, 32, "status icon (LoadIconA size)"},
        {IDI_STATUS_BLINK_OFF, 32, 32, "status icon blink phase"},
        {IDI_OVERLAY_PAPER_OUT, kPictureSize.cx, kPictureSize.cy, "overlay at the picture size"},
        {IDI_OVERLAY_CHECK_PRINTER, kPictureSize.cx, kPictureSize.cy, "overlay at the picture size"},
        {IDI_PROGRESS_PAUSED, 32, 32, "second icon"},
        {IDI_TIPS, 18, 18, "tips button icon"},
        {IDI_DETAIL, 16, 16, "small window icon"},
    };
    for (const auto& c : cases) {
        // Without LR_SHARED the icon belongs to the caller, which is why DestroyIcon ends each
        // round.
        HICON icon = static_cast<HICON>(LoadImageA(m_module, MAKEINTRESOURCEA(c.id), IMAGE_ICON, c.cx, c.cy, 0));
        ASSERT_NE(nullptr, icon) << c.id << " (" << c.use << ")";
        ICONINFO info = {};
        // GetIconInfo makes new bitmaps for colour and mask. They are separate from the icon and
        // have to be deleted as well.
        ASSERT_TRUE(GetIconInfo(icon, &info)) << c.id;
        BITMAP colour = {};
        // GetObjectA returns the number of bytes it wrote, so an icon without a colour bitmap
        // fails here, and the size checks after it see zeros.
        EXPECT_EQ(static_cast<int>(sizeof(colour)), GetObjectA(info.hbmColor, sizeof(colour), &colour)) << c.id;
        EXPECT_EQ(c.cx, colour.bmWidth) << c.id << " (" << c.use << ")";
        EXPECT_EQ(c.cy, colour.bmHeight) << c.id << " (" << c.use << ")";
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

// ---------------------------------------------------------------- bitmaps

struct BITMAP_NEED {
    UINT id;
    int width, height;
    const char* use;
};

// Used twice: the bitmap test loads every row, and the appearance test looks up its pictures here.
// Sizes for 144 DPI are 1.5 times the base, rounded up: a progress frame of 100 x 85 becomes 150 x
// 128.
const BITMAP_NEED kBitmaps[] = {
    {IDB_STATUS_WARNING, 75, 60, "status picture: warning"},
    {IDB_STATUS_NORMAL, 75, 60, "status picture: normal"},
    {IDB_STATUS_ERROR, 75, 60, "status picture: error"},
    {IDB_PROGRESS_1, 100, 85, "progress frame 1"},
    {IDB_PROGRESS_2, 100, 85, "progress frame 2"},
    {IDB_PROGRESS_3, 100, 85, "progress frame 3"},
    // The same drawn for 144 and 192 DPI.
    {IDB_STATUS_WARNING + ART_ID_OFFSET_144, 113, 90, "status picture: warning, 144 DPI"},
    {IDB_STATUS_NORMAL + ART_ID_OFFSET_144, 113, 90, "status picture: normal, 144 DPI"},
    {IDB_STATUS_ERROR + ART_ID_OFFSET_144, 113, 90, "status picture: error, 144 DPI"},
    {IDB_PROGRESS_1 + ART_ID_OFFSET_144, 150, 128, "progress frame 1, 144 DPI"},
    {IDB_PROGRESS_2 + ART_ID_OFFSET_144, 150, 128, "progress frame 2, 144 DPI"},
    {IDB_PROGRESS_3 + ART_ID_OFFSET_144, 150, 128, "progress frame 3, 144 DPI"},
    {IDB_STATUS_WARNING + ART_ID_OFFSET_192, 150, 120, "status picture: warning, 192 DPI"},
    {IDB_STATUS_NORMAL + ART_ID_OFFSET_192, 150, 120, "status picture: normal, 192 DPI"},
    {IDB_STATUS_ERROR + ART_ID_OFFSET_192, 150, 120, "status picture: error, 192 DPI"},
    {IDB_PROGRESS_1 + ART_ID_OFFSET_192, 200, 170, "progress frame 1, 192 DPI"},
    {IDB_PROGRESS_2 + ART_ID_OFFSET_192, 200, 170, "progress frame 2, 192 DPI"},
    {IDB_PROGRESS_3 + ART_ID_OFFSET_192, 200, 170, "progress frame 3, 192 DPI"},
};

// A 24-bit bottom-up DIB with a BITMAPINFOHEADER and no colour table, which
// every reader of the library's bitmaps (the picture control, LoadBitmapA) takes.
const BITMAPINFOHEADER* Dib24(const BYTE* data, DWORD size, int width, int height) {
    // Accepts null, so the result of Resource can be passed on directly and a missing bitmap fails
    // in the same way as a malformed one.
    if (!data || size < sizeof(BITMAPINFOHEADER)) return nullptr;
    const BITMAPINFOHEADER* header = reinterpret_cast<const BITMAPINFOHEADER*>(data);
    // Comparing biHeight with a positive height also fixes the row order, because a negative
    // height would mean a top-down image.
    if (header->biSize != sizeof(BITMAPINFOHEADER) || header->biWidth != width || header->biHeight != height ||
        header->biPlanes != 1 || header->biBitCount != 24 || header->biCompression != BI_RGB || header->biClrUsed != 0)
        return nullptr;
    // Rows are padded to a multiple of four bytes: a width of 75 gives 225 bytes, stored as 228,
    // and a width of 113 gives 339, stored as 340.
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    // The header and all the rows must fit in the resource; for 75 x 60 that is 40 + 228 * 60 =
    // 13720 bytes. Further bytes after them are accepted.
    return sizeof(BITMAPINFOHEADER) + stride * height <= size ? header : nullptr;
}

// Checks each bitmap twice, once as raw bytes for code that reads the DIB directly and once
// through LoadBitmapA, whose result has to have the same dimensions.
TEST_F(ResourceLibraryTest, EveryBitmapIsA24BitPictureOfItsSize) {
    for (const BITMAP_NEED& need : kBitmaps) {
        SCOPED_TRACE(std::to_string(need.id) + " (" + need.use + ")");
        DWORD size = 0;
        const BYTE* data = Resource(need.id, RT_BITMAP, &size);
        ASSERT_NE(nullptr, data) << "bitmap missing";
        EXPECT_NE(nullptr, Dib24(data, size, need.width, need.height))
            << "not a 24-bit DIB of " << need.width << "x" << need.height;
        // The ink meter loads its marks with LoadBitmapA.
        HBITMAP bitmap = LoadBitmapA(m_module, MAKEINTRESOURCEA(need.id));
        ASSERT_NE(nullptr, bitmap);
        BITMAP info = {};
        EXPECT_EQ(static_cast<int>(sizeof(info)), GetObjectA(bitmap, sizeof(info), &info));
        EXPECT_EQ(need.width, info.bmWidth);
        EXPECT_EQ(need.height, info.bmHeight);
        DeleteObject(bitmap);
    }
}

// The ink meter's warning marks: near end and end, each in four square sizes,
// the largest first (the meter takes the first that fits and falls back to the
// last), each image with its mask. The meter draws the mask by MERGEPAINT, then
// the image by SRCAND: the mask must be black and white only, and the image
// white wherever the mask lets the tank show through, or the tank is tinted.
TEST_F(ResourceLibraryTest, InkMarksComeLargestFirstAndAreWhiteWhereTheirMaskIsOpen) {
    // At 96 DPI, and the sets drawn for 144 and 192 DPI.
    const struct {
        int offset;
        // Indexed by variant number, so the order here is the order of the resource IDs, largest
        // first. The lengths must match kInkMarkVariants.
        int sizes[kInkMarkVariants];
    } sets[] = {{0, {32, 24, 16, 12}}, {ART_ID_OFFSET_144, {48, 36, 24, 18}}, {ART_ID_OFFSET_192, {64, 48, 32, 24}}};
    for (const auto& set : sets)
        for (int base : {kInkNearEndBitmapBase + set.offset, kInkEndBitmapBase + set.offset}) {
            for (int k = 0; k < kInkMarkVariants; ++k) {
                // The variants of a mark lie kInkMarkVariantStep apart, and the mask of each is
                // found at a fixed offset from its image.
                const int id = base + kInkMarkVariantStep * k;
                const int size = set.sizes[k];
                SCOPED_TRACE("mark " + std::to_string(id));
                DWORD imageSize = 0, maskSize = 0;
                const BYTE* imageData = Resource(id, RT_BITMAP, &imageSize);
                const BYTE* maskData = Resource(id + kInkMarkMaskOffset, RT_BITMAP, &maskSize);
                // Fatal for both bitmaps, because the pixel loop reads them without further bounds
                // checks and relies on both having the same size and stride.
                ASSERT_NE(nullptr, Dib24(imageData, imageSize, size, size)) << "image of " << size << " pixels";
                ASSERT_NE(nullptr, Dib24(maskData, maskSize, size, size)) << "mask of " << size << " pixels";
                HBITMAP loaded = LoadBitmapA(m_module, MAKEINTRESOURCEA(id));  // as the meter loads it
                EXPECT_NE(nullptr, loaded);
                if (loaded) DeleteObject(loaded);

                const BYTE* imageBits = imageData + sizeof(BITMAPINFOHEADER);
                const BYTE* maskBits = maskData + sizeof(BITMAPINFOHEADER);
                // The same rounding as in Dib24: the 18-pixel mark has 54 bytes a row, stored as
                // 56.
                const int stride = (size * 3 + 3) & ~3;
                int covered = 0, tinted = 0, grey = 0, coloured = 0;
                // Image and mask are both bottom-up, so equal offsets mean the same pixel and the
                // rows need not be turned round.
                for (int y = 0; y < size; ++y) {
                    for (int x = 0; x < size; ++x) {
                        const BYTE* mp = maskBits + y * stride + x * 3;
                        const BYTE* ip = imageBits + y * stride + x * 3;
                        // MERGEPAINT ORs the inverted mask into the target, so black turns the
                        // target white and white leaves it alone. SRCAND then ANDs the image in:
                        // it appears unchanged on the whitened part, and where the mask is open
                        // only a white image pixel keeps the tank as it was.
                        const bool black = mp[0] == 0 && mp[1] == 0 && mp[2] == 0;
                        const bool white = mp[0] == 255 && mp[1] == 255 && mp[2] == 255;
                        // A pixel that is neither black nor white is also treated as open below,
                        // so it can add to both grey and tinted.
                        if (!black && !white) ++grey;
                        if (black) {
                            ++covered;
                            if (ip[0] != ip[1] || ip[1] != ip[2]) ++coloured;
                        } else if (ip[0] != 255 || ip[1] != 255 || ip[2] != 255) {
                            ++tinted;
                        }
                    }
                }
                EXPECT_EQ(0, grey) << "mask pixels neither black nor white";
                EXPECT_EQ(0, tinted) << "image pixels not white outside the mask";
                // More than a quarter of the square must be covered, at least 37 of 144 pixels for
                // the 12-pixel mark. This catches an empty mask, which would pass the two checks
                // above.
                EXPECT_GT(covered, size * size / 4) << "the mask covers hardly anything";
                EXPECT_GT(coloured, 0) << "the image under the mask has no colour";
            }
        }
}

// The appearance table of the status records names pictures and icons: each is
// one of those checked above.
TEST_F(ResourceLibraryTest, EveryAppearanceNamesAPictureAndIconsOfTheLibrary) {
    // The first row with the ID decides. A picture that is listed but has another size fails just
    // like an unknown one, so the variants for 144 and 192 DPI are not accepted in the table.
    auto isBitmap = [](int id, int width, int height) {
        for (const BITMAP_NEED& need : kBitmaps)
            if (static_cast<int>(need.id) == id) return need.width == width && need.height == height;
        return false;
    };
    // The look must match exactly: an overlay cannot serve as a status icon, and the empty blink
    // icon is accepted for neither role.
    auto isIcon = [](int id, ICON_LOOK look) {
        for (const ICON_NEED& need : kIcons)
            if (static_cast<int>(need.id) == id) return need.look == look;
        return false;
    };
    for (int i = 0; i < AppearanceRowCount(); ++i) {
        const APPEARANCE_ROW& row = AppearanceRow(i);
        EXPECT_TRUE(isBitmap(row.nPicture, kPictureSize.cx, kPictureSize.cy))
            << "category " << row.nCategory << ": picture " << row.nPicture;
        EXPECT_TRUE(isIcon(row.nIcon, LOOK_PICTOGRAM)) << "category " << row.nCategory << ": icon " << row.nIcon;
        // An overlay of 0 means that the row draws none, so only other values are looked up.
        if (row.nOverlayIcon) {
            EXPECT_TRUE(isIcon(row.nOverlayIcon, LOOK_OVERLAY))
                << "category " << row.nCategory << ": overlay " << row.nOverlayIcon;
        }
    }
}

// ---------------------------------------------------------------- resource-only

std::vector<BYTE> FileBytes(const char* name) {
    // Binary mode keeps the bytes as they are in the file, so that offsets from the headers hold.
    // A file that cannot be opened gives an empty vector, which the first size check of the caller
    // turns into a failure.
    std::ifstream file(name, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Needs no fixture, as it reads the file's own bytes and not the mapped module. Each header is
// checked against the file size before the next one is located through it.
TEST(ResourceLibraryImage, HoldsNoCodeNoImportsAndNoExports) {
    const std::vector<BYTE> file = FileBytes(kLibrary);
    ASSERT_GT(file.size(), sizeof(IMAGE_DOS_HEADER));
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(file.data());
    ASSERT_EQ(IMAGE_DOS_SIGNATURE, dos->e_magic);
    ASSERT_GT(dos->e_lfanew, 0);
    // The header offset comes from the file, so the whole NT header has to fit behind it before
    // any field is read. The check for a positive value comes first because the cast would turn a
    // negative one into a huge number.
    ASSERT_LE(static_cast<size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS32), file.size());
    const IMAGE_NT_HEADERS32* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(file.data() + dos->e_lfanew);
    ASSERT_EQ(IMAGE_NT_SIGNATURE, nt->Signature);
    // The 32-bit structures used here fit only a PE32 image. In a PE32+ file the data directories
    // lie elsewhere, so the test stops.
    ASSERT_EQ(IMAGE_NT_OPTIONAL_HDR32_MAGIC, nt->OptionalHeader.Magic);
    EXPECT_EQ(0u, nt->OptionalHeader.AddressOfEntryPoint) << "an entry point runs code in every process";

    const IMAGE_SECTION_HEADER* sections = IMAGE_FIRST_SECTION(nt);
    const WORD sectionCount = nt->FileHeader.NumberOfSections;
    ASSERT_LE(reinterpret_cast<const BYTE*>(sections + sectionCount), file.data() + file.size());
    // A file offset for an RVA, or 0 when no section holds it.
    auto offsetOf = [&](DWORD rva, DWORD length) -> size_t {
        for (WORD i = 0; i < sectionCount; ++i) {
            const IMAGE_SECTION_HEADER& s = sections[i];
            if (rva >= s.VirtualAddress && rva + length <= s.VirtualAddress + s.SizeOfRawData) {
                const size_t offset = s.PointerToRawData + (rva - s.VirtualAddress);
                return offset + length <= file.size() ? offset : 0;
            }
        }
        return 0;
    };

    // Imports: no descriptor before the terminating empty one.
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // A size of 0 means that the file has no such directory, which is fine; only an existing one
    // is opened and inspected.
    if (imports.Size) {
        const size_t offset = offsetOf(imports.VirtualAddress, sizeof(IMAGE_IMPORT_DESCRIPTOR));
        ASSERT_NE(0u, offset);
        const IMAGE_IMPORT_DESCRIPTOR* first = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(file.data() + offset);
        EXPECT_EQ(0u, first->Name) << "the library imports a DLL";
    }
    // Exports: none.
    const IMAGE_DATA_DIRECTORY& exports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (exports.Size) {
        const size_t offset = offsetOf(exports.VirtualAddress, sizeof(IMAGE_EXPORT_DIRECTORY));
        ASSERT_NE(0u, offset);
        const IMAGE_EXPORT_DIRECTORY* table = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(file.data() + offset);
        // An export directory may exist as long as it lists no function.
        EXPECT_EQ(0u, table->NumberOfFunctions) << "the library exports functions";
    }
    // Code sections: only the linker's empty constructor and destructor lists
    // (each a -1 and a 0 word), no instruction.
    bool resources = false;
    for (WORD i = 0; i < sectionCount; ++i) {
        const IMAGE_SECTION_HEADER& s = sections[i];
        // A section name fills up to eight bytes and has no terminator when it uses all of them,
        // so the length is limited by hand.
        const std::string name(reinterpret_cast<const char*>(s.Name),
                               strnlen(reinterpret_cast<const char*>(s.Name), 8));
        if (name == ".rsrc") resources = true;
        // Either flag is enough to examine a section: one that is marked executable but not as
        // code is included.
        if (!(s.Characteristics & (IMAGE_SCN_CNT_CODE | IMAGE_SCN_MEM_EXECUTE))) continue;
        // The smaller size is used because stored data may be padded beyond the real contents, and
        // the real size may exceed what is stored. With a virtual size of 0x10 and 0x200 stored
        // bytes, only the first 16 are examined.
        const DWORD length = s.Misc.VirtualSize < s.SizeOfRawData ? s.Misc.VirtualSize : s.SizeOfRawData;
        ASSERT_LE(static_cast<size_t>(s.PointerToRawData) + length, file.size());
        for (DWORD at = 0; at + 4 <= length; at += 4) {
            DWORD word;
            std::memcpy(&word, file.data() + s.PointerToRawData + at, sizeof(word));
            EXPECT_TRUE(word == 0 || word == 0xFFFFFFFFu) << name << "+" << at << " holds code: 0x" << std::hex << word;
        }
        // The loop reads whole words and would pass over one to three bytes at the end, so the
        // length has to be a multiple of four.
        EXPECT_EQ(0u, length % 4) << name;
    }
    EXPECT_TRUE(resources) << "no resource section";
}

// A resource's bytes in one language, or null.
const BYTE* ResourceIn(HMODULE module, LPCSTR type, LPCSTR name, WORD language, DWORD* size) {
    // FindResourceExA takes the type before the name, the reverse of FindResourceA in the fixture.
    // The parameters of this function follow the same order.
    HRSRC found = FindResourceExA(module, type, name, language);
    if (!found) return nullptr;
    *size = SizeofResource(module, found);
    HGLOBAL loaded = LoadResource(module, found);
    return loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
}

BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR param) {
    // The enumeration passes its last argument through unchanged; here it is the address of the
    // caller's vector. Returning TRUE asks for the next language.
    reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
    return TRUE;
}

std::string Narrow(const WCHAR* text, size_t length) {
    std::string out;
    // Characters outside ASCII become question marks, one for each WCHAR, so the length stays the
    // same. Ampersands and ASCII letters, which MnemonicOf looks for, pass unchanged.
    for (size_t i = 0; i < length; ++i) out += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    return out;
}

// Reads a DIALOGEX template's push buttons: control ID and caption. False when
// the template is not one (or runs past its end).
bool TemplateButtons(const BYTE* data, DWORD size, std::vector<std::pair<int, std::string>>* buttons) {
    // The offset of the next unread byte. The two readers below check the bounds and advance it;
    // the plain additions that skip fields do not check, and rely on the next read or the final
    // comparison to notice an overrun.
    size_t at = 0;
    auto word = [&](WORD* out) {
        if (at + 2 > size) return false;
        std::memcpy(out, data + at, 2);
        at += 2;
        return true;
    };
    auto dword = [&](DWORD* out) {
        if (at + 4 > size) return false;
        std::memcpy(out, data + at, 4);
        at += 4;
        return true;
    };
    // A name or ordinal; the text of a name into *text.
    auto nameOrOrdinal = [&](std::string* text, WORD* ordinal) {
        WORD first = 0;
        if (!word(&first)) return false;
        // A zero word is an empty field. *text is left untouched, so callers pass in an empty
        // string.
        if (first == 0) return true;
        // The value 0xFFFF announces a number in the next word instead of a name; anything else is
        // already the first character of the name.
        if (first == 0xFFFF) return word(ordinal);
        std::vector<WCHAR> chars{first};
        for (WORD c = 0; word(&c) && c;) chars.push_back(c);
        if (text) *text = Narrow(chars.data(), chars.size());
        return true;
    };
    WORD version = 0, signature = 0, count = 0, ignored = 0;
    DWORD help = 0, exStyle = 0, style = 0;
    // An extended template starts with version 1 and signature 0xFFFF. The older form begins with
    // its style and has another layout, so it is refused.
    if (!word(&version) || !word(&signature) || version != 1 || signature != 0xFFFF) return false;
    if (!dword(&help) || !dword(&exStyle) || !dword(&style) || !word(&count)) return false;
    at += 8;  // x, y, cx, cy
    // Menu, window class and title follow in this order. Their values are not needed, but each has
    // to be read because its length varies.
    if (!nameOrOrdinal(nullptr, &ignored) || !nameOrOrdinal(nullptr, &ignored) || !nameOrOrdinal(nullptr, &ignored))
        return false;
    // The font fields exist only with this style bit. The test has to come before the control
    // loop, which reuses the style variable for each control.
    if (style & DS_SETFONT) {
        at += 6;  // point size, weight, italic, character set
        if (!nameOrOrdinal(nullptr, &ignored)) return false;
    }
    for (WORD i = 0; i < count; ++i) {
        // Each control starts at a multiple of four bytes from the start of the template: offset
        // 45 moves to 48, and 48 stays.
        at = (at + 3) & ~static_cast<size_t>(3);
        DWORD id = 0;
        if (!dword(&help) || !dword(&exStyle) || !dword(&style)) return false;
        at += 8;
        if (!dword(&id)) return false;
        std::string className, caption;
        WORD classOrdinal = 0;
        if (!nameOrOrdinal(&className, &classOrdinal) || !nameOrOrdinal(&caption, &ignored)) return false;
        WORD extra = 0;
        if (!word(&extra)) return false;
        // Skips the creation data of the control, whose length in bytes was just read.
        at += extra;
        // The low style bits give the kind of button. Check boxes, radio buttons and group boxes
        // have the same window class but are not collected.
        const DWORD type = style & BS_TYPEMASK;
        // The class may be stored as its predefined number 0x0080 or as a name, which is compared
        // without regard to case.
        const bool button = classOrdinal == 0x0080 || lstrcmpiA(className.c_str(), "Button") == 0;
        // The ID is cut to 16 bits and sign-extended, so a stored 0xFFFF comes back as -1.
        if (button && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW))
            buttons->push_back({static_cast<int>(static_cast<short>(LOWORD(id))), caption});
    }
    // Catches a last control whose creation data would reach past the end, as no read follows that
    // skip.
    return at <= size;
}

// A string of the library in one language ("" when it is missing).
std::string StringIn(HMODULE module, UINT id, WORD language) {
    // Strings are stored in blocks of 16, numbered from 1. String 1000 is in block 1000 / 16 + 1 =
    // 63, at position 1000 % 16 = 8.
    DWORD size = 0;
    const BYTE* block = ResourceIn(module, RT_STRING, MAKEINTRESOURCEA(id / 16 + 1), language, &size);
    if (!block) return std::string();
    size_t at = 0;
    // Each entry is a length word followed by that many characters without a terminator. Lengths
    // differ, so the entries before the wanted one have to be stepped over in turn. An unused ID
    // has length 0 and so reads as missing.
    for (UINT i = 0; i < 16 && at + 2 <= size; ++i) {
        WORD length = 0;
        std::memcpy(&length, block + at, 2);
        at += 2;
        if (at + length * 2u > size) return std::string();
        if (i == id % 16) return Narrow(reinterpret_cast<const WCHAR*>(block + at), length);
        at += length * 2u;
    }
    return std::string();
}

// The mnemonic letter of a caption (upper case), 0 when it has none: "&&" is
// an ampersand, not a mnemonic.
char MnemonicOf(const std::string& caption) {
    // Stops one short of the end, so an ampersand in last place marks nothing and an empty caption
    // gives 0. For "Cut && &Paste" the pair is skipped and the result is P.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            // Skips the second ampersand of the pair too; otherwise it would be taken as the mark
            // for the character after it.
            ++i;
            continue;
        }
        return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
    }
    return 0;
}

// Each dialog is checked in every language it exists in, and each language on its own, since a
// letter only has to be unique among the buttons that appear together.
TEST_F(ResourceLibraryTest, EveryButtonOfTheStatusWindowAndItsDialogsHasAMnemonicOfItsOwn) {
    // The captions the window gives its buttons from the string table, with
    // the button they go on: the same button may repeat a letter, another may not.
    const struct {
        int nButton;
        UINT nString;
    } kWindowCaptions[] = {
        {IDC_OK_BTN, IDS_BUTTON_OK},           {IDC_OK_BTN, IDS_STOP},          {IDC_OK_BTN, IDS_DISCHARGE_PAPER},
        {IDC_OK_BTN, IDS_INK_CANCEL},          {IDC_SUB_BTN, IDS_BUTTON_SUB},   {IDC_PRNPAUSE_BTN, IDS_BUTTON_PAUSE},
        {IDC_PRNPAUSE_BTN, IDS_BUTTON_RESUME}, {IDC_TIPS_BTN, IDS_BUTTON_TIPS},
    };
    const UINT dialogs[] = {IDD_DETAIL, IDD_PROGRESS_WAIT, IDD_KTAG};
    for (UINT dialog : dialogs) {
        std::vector<WORD> languages;
        // Fills languages before it returns. An empty list means that the dialog does not exist,
        // which the next check reports.
        EnumResourceLanguagesA(m_module, RT_DIALOG, MAKEINTRESOURCEA(dialog), CollectLanguage,
                               reinterpret_cast<LONG_PTR>(&languages));
        ASSERT_FALSE(languages.empty()) << "dialog " << dialog;
        for (WORD language : languages) {
            char where[48];
            snprintf(where, sizeof where, "dialog %u, language 0x%04X", dialog, language);
            DWORD size = 0;
            const BYTE* data = ResourceIn(m_module, RT_DIALOG, MAKEINTRESOURCEA(dialog), language, &size);
            ASSERT_NE(nullptr, data) << where;
            std::vector<std::pair<int, std::string>> captions;
            ASSERT_TRUE(TemplateButtons(data, size, &captions)) << where;
            ASSERT_FALSE(captions.empty()) << where;
            // Only this dialog receives the captions from the string table. They are added to
            // those of its template, so both kinds are tested against each other.
            if (dialog == IDD_DETAIL)
                for (const auto& c : kWindowCaptions) {
                    // Reads the string in the language of the dialog; Text would leave that choice
                    // to the system and could mix two languages in one comparison.
                    const std::string text = StringIn(m_module, c.nString, language);
                    EXPECT_FALSE(text.empty()) << where << ", string " << c.nString;
                    captions.push_back({c.nButton, text});
                }
            std::vector<std::pair<char, int>> owners;  // letter, button
            for (const auto& caption : captions) {
                // A button the window always captions itself (the sub button).
                if (caption.second.empty()) continue;
                const char letter = MnemonicOf(caption.second);
                EXPECT_NE(0, letter) << where << ": \"" << caption.second << "\" (" << caption.first
                                     << ") has no mnemonic";
                // A caption without a mnemonic is reported once and left out, so that two of them
                // do not also count as sharing the letter 0.
                if (!letter) continue;
                // Compares letter and button together: two captions of IDC_OK_BTN may both use the
                // same letter, but a caption of IDC_SUB_BTN with that letter fails.
                for (const auto& owner : owners)
                    EXPECT_FALSE(owner.first == letter && owner.second != caption.first)
                        << where << ": \"" << caption.second << "\" (" << caption.first << ") takes " << letter
                        << ", which button " << owner.second << " has";
                // Recorded even after a clash, so a third button with the same letter is reported
                // against both earlier ones.
                owners.push_back({letter, caption.first});
            }
        }
    }
}

}  // namespace
