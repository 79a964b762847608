#include "window/PrinterDriver.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

#include "foundation/Handle.h"

CRefString ReadPrinterDriver(const char* localName) {
    // An empty name would open the print server itself, which has no driver.
    if (!localName || !localName[0]) return CRefString();
    HANDLE raw = nullptr;
    if (!OpenPrinterA(const_cast<char*>(localName), &raw, nullptr)) return CRefString();
    CPrinterHandle printer(raw);
    DWORD needed = 0;
    GetPrinterA(printer.Get(), 2, nullptr, 0, &needed);
    if (needed < sizeof(PRINTER_INFO_2A)) return CRefString();
    std::vector<BYTE> buffer(needed);
    if (!GetPrinterA(printer.Get(), 2, buffer.data(), needed, &needed)) return CRefString();
    const PRINTER_INFO_2A* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
    return CRefString(info->pDriverName ? info->pDriverName : "");
}
