// CCommandFile: one set of companion program options, parsed from a command
// line or to be written as a command file, and the command file itself: its
// name (made by GetTempFileNameA), writing, reading and deleting it.
//
// Command lines and command files come from outside: a file is read only when
// it is a disk file, and only its first 64 KiB (a command file written here
// holds at most 17 lines of 1300 bytes); only files named like the ones made
// here ("V_P" + hex digits + ".tmp") are ever written or deleted on the word of
// an option.
#pragma once
#include <windows.h>

#include "prefs/CommandOptions.h"

class CCommandFile {
public:
    // Every field empty or 0.
    CCommandFile();
    // Parses the command line: its options; then the /A file (read and kept;
    // it becomes the object's file) or else the /F file (read, then deleted);
    // BE kept only with BH, BU, BD and BI; D and O filled from the spooler and
    // M from the driver key when they are empty.
    explicit CCommandFile(const char* commandLine);
    virtual ~CCommandFile();
    CCommandFile(const CCommandFile&) = delete;
    CCommandFile& operator=(const CCommandFile&) = delete;

    // Makes a new empty file V_Pxxxx.tmp in the temporary directory (from
    // GetTempPathA, or ".\") or in the given one, and keeps the name: what
    // follows the directory in the path made. 1 made, 0 not.
    int MakeTempName();
    int MakeTempName(const char* directory);

    // Writes the options as the command file: the directory followed by the
    // kept name, in text mode (each line ends in CR LF on disk). 1 written, 0
    // not (no name, a name not of ours, a value that holds a line feed, a file
    // that cannot be created or written).
    int Write();
    // Reads a command file's lines into the options. The name is tried as it
    // is, then in the temporary directory, which becomes the object's
    // directory. An /A line also makes its value the object's file. 1 read.
    int Read(const char* fileName);
    // Deletes the object's file: in the object's directory, else under its
    // name as it stands, else (without a directory) in the temporary
    // directory; only a name of ours. 1 deleted.
    int Delete();
    // D and O from the spooler (GetPrinterA level 2 of P) when empty, then M
    // from the driver key's "ModelID" when D is set and M is empty.
    void FillGaps();

    // P, O and M, each cut to 259 characters.
    void SetPrinterNames(const char* localName, const char* networkName, const char* profileName);

    COMMAND_OPTIONS& Options() { return m_options; }
    const COMMAND_OPTIONS& Options() const { return m_options; }
    // The command line the object was made from, cut to 259 characters.
    const char* GetSourceLine() const { return m_szCommandLine; }
    const char* GetDirectory() const { return m_szDirectory; }
    // The object's file (the F field): the kept name, or the /A or /F value.
    const char* GetFileName() const { return m_options.szF; }
    // The directory followed by the file name, into MAX_PATH bytes. 1 when
    // there is a name and the path fits.
    int GetFilePath(char* path) const;

private:
    void Parse(const char* commandLine);
    int DeleteNamed(const char* name);

    char m_szCommandLine[MAX_PATH];
    char m_szDirectory[MAX_PATH];
    COMMAND_OPTIONS m_options;
};

// The temporary directory with its trailing backslash, or ".\" when it cannot
// be had; into MAX_PATH bytes.
void GetCommandFileDirectory(char* directory);
// Joins a directory and a name with one backslash between them, into MAX_PATH
// bytes. 1 when it fits.
int JoinCommandFilePath(char* path, const char* directory, const char* name);
