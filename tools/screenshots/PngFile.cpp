/*
 * Writes and reads PNG files through the Windows Imaging Component, turning the callers' red,
 * green, blue bytes into its blue, green, red order and back. Both entry points convert the path,
 * hold COM for the length of the call and go through a chain of COM objects in which the first
 * failing step gives false.
 */
#include "tools/screenshots/PngFile.h"

#include <windows.h>
#include <wincodec.h>

namespace {

// Pictures larger than this are not ours.
constexpr int kMaxSide = 16384;

// COM on the calling thread for the owner's lifetime, where the thread had none.
class CComScope {
public:
    // Success includes S_FALSE, for a thread already initialised in this mode, and that too needs
    // its CoUninitialize. If the thread uses another mode the call fails, and there is nothing to
    // balance.
    CComScope() : m_bOwn(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~CComScope() {
        if (m_bOwn) CoUninitialize();
    }
    CComScope(const CComScope&) = delete;
    CComScope& operator=(const CComScope&) = delete;

private:
    bool m_bOwn;
};

// One COM interface, released at the end.
template <class Interface>
class CComPtr {
public:
    CComPtr() = default;
    ~CComPtr() {
        if (m_p) m_p->Release();
    }
    // A copy would release the same interface twice, since no reference is added here.
    CComPtr(const CComPtr&) = delete;
    CComPtr& operator=(const CComPtr&) = delete;
    Interface* operator->() const { return m_p; }
    Interface* Get() const { return m_p; }
    // Hands out the bare slot without releasing what it holds, so it may be used only while the
    // pointer is still empty.
    Interface** Put() { return &m_p; }
    void** PutVoid() { return reinterpret_cast<void**>(&m_p); }

private:
    Interface* m_p = nullptr;
};

std::wstring Wide(const std::string& text) {
    // The length -1 makes the count include the terminator: "a.png" gives 6, and the resize below
    // cuts the string to 5. An empty result tells the callers that the conversion failed or the
    // path was empty.
    const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], n);
    wide.resize(static_cast<size_t>(n - 1));
    return wide;
}

bool CreateFactory(CComPtr<IWICImagingFactory>* factory) {
    return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                      factory->PutVoid()));
}

bool Encode(const std::wstring& path, int width, int height, const uint8_t* rgb, size_t stride) {
    CComPtr<IWICImagingFactory> factory;
    CComPtr<IWICStream> stream;
    CComPtr<IWICBitmapEncoder> encoder;
    CComPtr<IWICBitmapFrameEncode> frame;
    if (!CreateFactory(&factory) || FAILED(factory->CreateStream(stream.Put())) ||
        FAILED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) ||
        FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Put())) ||
        FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.Put(), nullptr)) || FAILED(frame->Initialize(nullptr)) ||
        FAILED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height))))
        return false;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    // The encoder may replace the requested format with the nearest one it supports; the bytes
    // laid out below would then be misread, so that is refused.
    if (FAILED(frame->SetPixelFormat(&format)) || !IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) return false;
    // The encoder takes blue, green, red.
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    std::vector<BYTE> bgr(rowBytes * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Source rows may be padded, the copy is packed: with width 2 and stride 8, row 1 starts
        // at byte 8 of rgb and at byte 6 of bgr.
        const uint8_t* from = rgb + static_cast<size_t>(y) * stride;
        BYTE* to = &bgr[static_cast<size_t>(y) * rowBytes];
        for (size_t x = 0; x < rowBytes; x += 3) {
            to[x] = from[x + 2];
            to[x + 1] = from[x + 1];
            to[x + 2] = from[x];
        }
    }
    // The frame must be committed before the encoder, or the file is not complete.
    return SUCCEEDED(frame->WritePixels(static_cast<UINT>(height), static_cast<UINT>(rowBytes),
                                        static_cast<UINT>(bgr.size()), bgr.data())) &&
           SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

}  // namespace

bool WritePngFile(const std::string& path, int width, int height, const uint8_t* rgb, size_t stride) {
    // The side limit also keeps the buffer size within a UINT: 16384 x 16384 x 3 is 805306368
    // bytes.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || !rgb ||
        stride < static_cast<size_t>(width) * 3)
        return false;
    const std::wstring wide = Wide(path);
    if (wide.empty()) return false;
    CComScope com;
    const bool written = Encode(wide, width, height, rgb, stride);
    // Leaves no partial file behind; a file that already had this name is deleted as well.
    if (!written) DeleteFileW(wide.c_str());
    return written;
}

bool ReadPngFile(const std::string& path, RGB_PICTURE* picture) {
    if (!picture) return false;
    *picture = RGB_PICTURE();
    const std::wstring wide = Wide(path);
    if (wide.empty()) return false;
    // Declared before the interface pointers so that it is destroyed after them: they must be
    // released while COM is still initialised.
    CComScope com;
    CComPtr<IWICImagingFactory> factory;
    CComPtr<IWICBitmapDecoder> decoder;
    CComPtr<IWICBitmapFrameDecode> frame;
    CComPtr<IWICFormatConverter> converter;
    UINT width = 0, height = 0;
    if (!CreateFactory(&factory) ||
        FAILED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                  decoder.Put())) ||
        FAILED(decoder->GetFrame(0, frame.Put())) || FAILED(frame->GetSize(&width, &height)) || width == 0 ||
        height == 0 || width > static_cast<UINT>(kMaxSide) || height > static_cast<UINT>(kMaxSide) ||
        FAILED(factory->CreateFormatConverter(converter.Put())) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
        return false;
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    std::vector<BYTE> bgr(rowBytes * height);
    // The null rectangle asks for the whole picture, already converted to 24 bits whatever format
    // the file holds.
    if (FAILED(converter->CopyPixels(nullptr, static_cast<UINT>(rowBytes), static_cast<UINT>(bgr.size()), bgr.data())))
        return false;
    picture->nWidth = static_cast<int>(width);
    picture->nHeight = static_cast<int>(height);
    picture->rgb.resize(bgr.size());
    for (size_t i = 0; i < bgr.size(); i += 3) {
        picture->rgb[i] = bgr[i + 2];
        picture->rgb[i + 1] = bgr[i + 1];
        picture->rgb[i + 2] = bgr[i];
    }
    return true;
}
