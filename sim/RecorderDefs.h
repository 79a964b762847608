// The simulated world's recorder of what the core library hands to the ink
// replacement utility: the environment variables that name its record file. A
// variable that is not set turns its recorder off.
#pragma once

// INKUTIL.DLL, the ink replacement utility: one line per call, the export's
// name and its arguments separated by tabs (a null text as "(null)"; the
// network form's value in decimal last).
#define SIM_INK_RECORD_ENV "PRW_SIM_INK_RECORD"
// INKUTIL.DLL: milliseconds (at most 10000) each call waits before it returns,
// as a utility that the user works with for a while.
#define SIM_INK_HOLD_ENV "PRW_SIM_INK_HOLD_MS"
