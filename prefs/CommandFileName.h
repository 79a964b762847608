// The names of command files: what GetTempFileNameA makes with the prefix "V_P",
// and the part of such a path that a command file keeps. Pure logic, no Windows
// headers.
#pragma once
#include <cstddef>

// "V_P" and the unique number in hexadecimal.
constexpr char kCommandFilePrefix[] = "V_P";

// 1 when the path's last component is a name this library makes for a command
// file: "V_P", one to four hexadecimal digits, ".tmp", without regard to case.
// Command file paths come from Run entries and command lines that anyone can
// write; only files of this form are ever deleted on their word.
int IsCommandFileName(const char* path);

// The name a command file keeps from the path GetTempFileNameA made in
// `directory`: what follows the directory part, so a leading backslash stays
// when the directory was given without one. When the path does not start with
// the directory (in any case), its last component with its backslash. Null for
// a null path.
const char* KeptCommandFileName(const char* pathMade, const char* directory);
