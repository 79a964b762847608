// wtdump: a second process that reads the window table, so that tests see the
// bytes the way another process of the product sees them.
//   wtdump <mapping name> <offset> <length> <output file>
// Exit codes: 0 bytes written, 1 bad arguments, 2 the mapping does not exist,
// 3 the range cannot be mapped, 4 the output file cannot be written.
#include <windows.h>
#include <cstdlib>
#include "foundation/Handle.h"

int main(int argc, char** argv) {
    if (argc != 5) return 1;
    const unsigned long offset = std::strtoul(argv[2], nullptr, 10);
    const unsigned long length = std::strtoul(argv[3], nullptr, 10);
    if (length == 0) return 1;

    CKernelHandle mapping(OpenFileMappingA(FILE_MAP_READ, FALSE, argv[1]));
    if (!mapping) return 2;
    // Mapping from 0 up to the range's end fails when the range lies past the
    // mapping, which is what a test of the mapping's size wants to know.
    CMappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, offset + length));
    if (!view) return 3;

    CFileHandle out(CreateFileA(argv[4], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out) return 4;
    DWORD written = 0;
    const BYTE* bytes = static_cast<const BYTE*>(view.Get()) + offset;
    if (!WriteFile(out.Get(), bytes, length, &written, nullptr) || written != length) return 4;
    return 0;
}
