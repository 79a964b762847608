// VKPRN.DLL, the printer library of the simulated printers: it writes a new
// monitoring target's defaults by handing the printer strings on to the core
// library's own PrSetRegDefaultValue.
#include <windows.h>

#include "foundation/Handle.h"

namespace {

typedef int(__cdecl* PR_SET_REG_DEFAULT_VALUE)(const char*, const char*, const char*, const char*, const char*);

const int kFailed = 1;

}  // namespace

extern "C" int __cdecl PrSetRegDefaultValue(const char* local, const char* driver, const char* network,
                                            const char* profile, const char* setupFile, const char*, const char*) {
    try {
        // Called from inside V_PMON02.DLL, which is therefore loaded already:
        // this only takes one more reference on it.
        CModule core(LoadLibraryA("V_PMON02.DLL"));
        if (!core) return kFailed;
        PR_SET_REG_DEFAULT_VALUE pfn =
            reinterpret_cast<PR_SET_REG_DEFAULT_VALUE>(GetProcAddress(core.Get(), "PrSetRegDefaultValue"));
        if (!pfn) return kFailed;
        return pfn(local, driver, network, profile, setupFile);
    } catch (...) {
        return kFailed;
    }
}
