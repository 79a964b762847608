#include "foundation/AppContext.h"

static HINSTANCE g_moduleInstance = nullptr;
static HINSTANCE g_resourceInstance = nullptr;

// The module this code is linked into: the library itself in the product, the
// test program in the tests.
static HINSTANCE OwnModule() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&OwnModule), &module);
    return module;
}

HINSTANCE GetModuleInstance() { return g_moduleInstance ? g_moduleInstance : OwnModule(); }

void SetModuleInstance(HINSTANCE instance) { g_moduleInstance = instance; }

HINSTANCE GetResourceInstance() { return g_resourceInstance ? g_resourceInstance : GetModuleInstance(); }

void SetResourceInstance(HINSTANCE instance) { g_resourceInstance = instance; }

CRefString& DriverKeyText() {
    static CRefString text;
    return text;
}
