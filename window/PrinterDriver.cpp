/*
 * Asks the spooler for a printer's driver name, turning every failure into an empty string.
 */
#include "window/PrinterDriver.h"

#include <vector>

#include "foundation/PrinterHandle.h"

CRefString ReadPrinterDriver(const char* localName) {
    // An empty name would open the print server itself, which has no driver.
    if (!localName || !localName[0]) return CRefString();
    CPrinterHandle printer;
    if (!OpenPrinterA(const_cast<char*>(localName), printer.Put(), nullptr)) return CRefString();
    DWORD needed = 0;
    // With no buffer this call is expected to fail; it only reports the size needed.
    GetPrinterA(printer.Get(), 2, nullptr, 0, &needed);
    if (needed < sizeof(PRINTER_INFO_2A)) return CRefString();
    std::vector<BYTE> buffer(needed);
    if (!GetPrinterA(printer.Get(), 2, buffer.data(), needed, &needed)) return CRefString();
    const PRINTER_INFO_2A* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
    // pDriverName points into buffer, which is freed on return.
    return CRefString(info->pDriverName ? info->pDriverName : "");
}
