#include "prefs/CommonControls.h"

namespace {

template <class PFN>
bool Resolve(HMODULE module, const char* name, PFN* out) {
    *out = reinterpret_cast<PFN>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return *out != nullptr;
}

const COMMON_CONTROLS* Load() {
    static COMMON_CONTROLS functions;
    HMODULE module = LoadLibraryA("comctl32.dll");
    if (!module) return nullptr;
    BOOL(WINAPI * initialise)(const INITCOMMONCONTROLSEX*) = nullptr;
    if (!Resolve(module, "InitCommonControlsEx", &initialise) ||
        !Resolve(module, "ImageList_Create", &functions.pImageListCreate) ||
        !Resolve(module, "ImageList_LoadImageA", &functions.pImageListLoadImage) ||
        !Resolve(module, "ImageList_ReplaceIcon", &functions.pImageListReplaceIcon) ||
        !Resolve(module, "ImageList_Destroy", &functions.pImageListDestroy) ||
        !Resolve(module, "ImageList_Draw", &functions.pImageListDraw) ||
        !Resolve(module, "ImageList_GetIconSize", &functions.pImageListGetIconSize) ||
        !Resolve(module, "ImageList_AddMasked", &functions.pImageListAddMasked))
        return nullptr;  // the module stays: another call finds it loaded
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_LISTVIEW_CLASSES};
    if (!initialise(&classes)) return nullptr;
    return &functions;
}

}  // namespace

const COMMON_CONTROLS* GetCommonControls() {
    static const COMMON_CONTROLS* functions = Load();
    return functions;
}
