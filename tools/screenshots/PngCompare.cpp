// pwpngcompare FOLDER_A FOLDER_B: names, one a line, every picture of FOLDER_A
// whose decoded pixels differ from those of the picture of that name in
// FOLDER_B, or that FOLDER_B lacks or either cannot decode. Exit code 0 when
// both folders could be read, 2 otherwise. scripts/screenshots.sh --check runs
// it, so that an encoder's choice of bytes never counts as a change.
#include <windows.h>

#include <cstdio>
#include <string>

#include "tools/screenshots/PngFile.h"

namespace {

bool SamePixels(const std::string& a, const std::string& b) {
    RGB_PICTURE first, second;
    return ReadPngFile(a, &first) && ReadPngFile(b, &second) && first.nWidth == second.nWidth &&
           first.nHeight == second.nHeight && first.rgb == second.rgb;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: pwpngcompare FOLDER_A FOLDER_B\n");
        return 2;
    }
    const std::string a = argv[1], b = argv[2];
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((a + "\\*.png").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : 2;
    do {
        const std::string name = found.cFileName;
        if (!SamePixels(a + "\\" + name, b + "\\" + name)) printf("%s\n", name.c_str());
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return 0;
}
