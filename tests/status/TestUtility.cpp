// A stand-in for the printer's ink replacement utility: only its export names
// matter to the status records, never what the functions do.
extern "C" int __cdecl UtInkReplacement() { return 0; }
extern "C" int __cdecl WndInkReplacement() { return 0; }
