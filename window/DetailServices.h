// What the status window takes from the monitoring interface above it: the
// default polling interval that the application object computes at load. The
// caller of the window (the PrStartView export) fills this in, so that the window
// layer does not reach up into the monitor layer; the notification decision and
// the ComStatus value it reads from prefs/ directly.
#pragma once

struct DETAIL_SERVICES {
    // Seconds between polls when the monitoring target names none.
    int nDefaultPollingInterval;
};
