// The controls' pure logic driven by arbitrary message sequences: the meter's
// levels stay within 0..100 and its layout and mark placement stay defined for
// any rectangle; the track bar's position stays within its range, its x grows
// with the position and the nearest position of any x is a valid one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "controls/InkMeterLayout.h"
#include "controls/InkMeterModel.h"
#include "controls/TrackBarModel.h"

namespace {

// Turns the fuzzer's bytes into values. Reading past the end gives zeros rather than failing, so a
// step begun near the end still completes; the loops test Empty between steps.
class CInput {
public:
    CInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_pos >= m_size; }
    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    int32_t Int() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
        return static_cast<int32_t>(v);
    }
    // Small values are the interesting ones: mostly -8..263, now and then anything.
    int32_t Value() {
        const uint8_t kind = Byte();
        // An even kind gives -8..247 and an odd one 0..255, so byte 10 becomes 2 after kind 2 and
        // stays 10 after kind 3. The 16 kinds from 0xF0 up take four more bytes for a full 32-bit
        // value. Once the input is used up, the result is -8.
        if (kind < 0xF0) return static_cast<int32_t>(Byte()) - 8 + (kind & 1) * 8;
        return Int();
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// One record lives through up to 32 codes, so each step starts from the state the earlier ones
// left.
void CheckMeter(CInput& in) {
    const CONTROL_RECT rc = {0, 0, static_cast<int32_t>(in.Byte()) * 4, static_cast<int32_t>(in.Byte()) * 4};
    INKMETER_RECORD record;
    InitInkMeterRecord(record, rc);
    std::vector<int32_t> block(kInkBlockScaledElements);
    for (int step = 0; step < 32 && !in.Empty(); ++step) {
        const int32_t code = static_cast<int32_t>(in.Byte() % 20) - 1;
        const bool withBlock = in.Byte() & 1;
        for (int32_t& e : block) e = 0;
        for (int i = 0; i < 8; ++i) block[i] = in.Value();
        block[kInkBlockHeightPercent] = in.Value();
        block[kInkBlockBottomAligned] = in.Value();
        if (in.Byte() == 0xFF) SetInkMeterEnabled(record, false);
        ApplyInkMeterCode(record, code, withBlock ? block.data() : nullptr);
        for (int32_t level : record.anLevel)
            if (level < 0 || level > kInkLevelMax) std::abort();
        if (record.nHeightPercent < 0 || record.nHeightPercent > kInkLevelMax) std::abort();

        const INK_DISPLAY d = InkDisplayOf(record);
        if (!d.bTank) continue;
        if (d.nLevel < 0 || d.nLevel > kInkLevelMax) std::abort();
        if (d.style == InkStyle::Striped && (d.stripes.nCount < 2 || d.stripes.nCount > kInkMaxStripes)) std::abort();
        const INK_TANK_LAYOUT t =
            LayoutInkTank(record.rcClient, d.style, record.nHeightPercent, record.bBottomAligned != 0, d.nLevel);
        INK_MARK_VARIANT variants[kInkMarkVariants];
        for (INK_MARK_VARIANT& v : variants) v = INK_MARK_VARIANT{(in.Byte() & 3) != 0, in.Byte(), in.Byte()};
        const INK_MARK_PLACEMENT p =
            PlaceInkMark(t, record.bBottomAligned != 0, in.Byte() & 1, 0, rc.bottom + in.Byte(), variants);
        if (p.nPass < 0 || p.nPass > 3 || p.nVariant < 0 || p.nVariant >= kInkMarkVariants) std::abort();
        // With nPass 0 the variant only has to be in range and may be an unloaded one; a non-zero
        // pass has to name a loaded variant.
        if (p.nPass && !variants[p.nVariant].bLoaded) std::abort();
    }
}

void CheckTrackBar(CInput& in) {
    const CONTROL_RECT rc = {0, 0, static_cast<int32_t>(in.Byte()) * 2 - 20, static_cast<int32_t>(in.Byte() % 60)};
    TRACKBAR_RECORD r;
    InitTrackBarRecord(r, rc);
    for (int step = 0; step < 48 && !in.Empty(); ++step) {
        const uint8_t op = in.Byte() % 11;
        const int32_t value = in.Value();
        switch (op) {
        // The casts keep the low 16 bits, so -8 arrives as 65528 and the first argument may be
        // larger than the second.
        case 0: SetTrackRange(r, static_cast<uint16_t>(value), static_cast<uint16_t>(in.Value())); break;
        case 1: SetTrackMaximum(r, value); break;
        case 2: SetTrackUserPosition(r, value); break;
        case 3:
            r.nLineSize = value;
            TrackLineMove(r, value & 1 ? TrackDirection::Up : TrackDirection::Down);
            break;
        case 4: TrackSingleStep(r, value & 1 ? TrackDirection::Up : TrackDirection::Down); break;
        case 5: TrackJump(r, value & 1 ? TrackDirection::Up : TrackDirection::Down); break;
        case 6: TrackDragTo(r, value); break;
        case 7: SetTrackMark(r, value); break;
        // 0x25 to 0x28 are the virtual keys left, up, right and down; bits 0 and 1 of value pick
        // one, and bit 2 goes in as the flag.
        case 8: TrackArrowKeyDown(r, 0x25 + (value & 3), value & 4); break;
        case 9: TrackArrowKeyUp(r, 0x25 + (value & 3)); break;
        // Only op 10 gets here. It plays the key repeat: a step follows only when
        // TrackRepeatDirection reports a direction.
        default: {
            TrackDirection direction;
            if (TrackRepeatDirection(r, direction)) TrackSingleStep(r, direction);
            break;
        }
        }
        if (r.nRange < 1 || r.nPosition < 0 || r.nPosition > r.nRange) std::abort();
        if (TrackUserMaximum(r) > 0xFFFF || r.nMinimum < 0) std::abort();
        // nThumbX is a stored copy of the position's x, so an operation that moves the position or
        // changes the range has to refresh it.
        if (r.nThumbX != TrackPositionToX(r, r.nPosition)) std::abort();
        if (r.nRepeatState < kKeyIdle || r.nRepeatState > kKeySwitched) std::abort();
        int32_t samples[] = {0, 1, r.nRange / 3, r.nRange / 2, r.nRange - 1, r.nRange};
        // A short range puts the samples out of order: nRange 1 gives 0, 1, 0, 0, 0, 1. Once
        // sorted, x may stay level between neighbours but not fall.
        std::sort(std::begin(samples), std::end(samples));
        int previous = TrackPositionToX(r, 0);
        for (int32_t p : samples) {
            const int x = TrackPositionToX(r, p);
            if (x < previous) std::abort();
            previous = x;
        }
        const int32_t nearest = TrackNearestPosition(r, in.Value());
        if (nearest < 0 || nearest > r.nRange) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CInput in(data, size);
    // The low bit of the first byte picks the control; the rest of the input drives it.
    if (in.Byte() & 1)
        CheckMeter(in);
    else
        CheckTrackBar(in);
    return 0;
}
