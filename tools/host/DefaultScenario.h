// The printer the host plays when it is given nothing else: one local printer
// that is ready, prints a job, runs low on black ink and runs out of paper
// until it is sent the paper out recovery (the status window's Resume button)
// or a reset; ready again, it later stops answering. Each timed step lasts a
// few seconds; the host polls every second. The recovery's reply comes after
// ReceiveWait, so the window gets it as WM_ZBAPI_READ, as from a printer that
// needs a moment to feed the paper. While the printer prints, a job of three
// pages goes through its queue; a second into printing it stops for a wait
// notice until the notice is answered (the host closes it, as a user would).
#pragma once

static const char kDefaultScenario[] =
    "# Built-in demo: a local VESKA PX-700.\n"
    "[World]\n"
    "SetupDir = C:\\Printwatch\\Demo\\\n"
    "ReceiveWait = 300\n"
    "\n"
    "[Printer]\n"
    "Name = VESKA PX-700\n"
    "Type = 1\n"
    "Driver = VESKA PX-700\n"
    "Profile = PX-700\n"
    "LocalMonitoringTimer = 1\n"
    "DeviceID = MFG:VESKA;CMD:ESCPL2,BDC;MDL:PX-700;CLS:PRINTER;\n"
    "Channel = 0x00000004, 0x0007\n"
    "Channel = 0x10010003, 0x0003\n"
    "Channel = 0x10000005, 0x0003\n"
    "Default = SoundNotifyEnable=1\n"
    "Default = ITEMNUM=4\n"
    "Default = ITEM012=1\n"
    "Default = ITEM011=1\n"
    "Default = ITEM009=1\n"
    "Default = ITEM501=0\n"
    "# ready, ink levels black 75%, colours 60 to 100%\n"
    "Step = 3000, status, @BDC ST\\r\\nST:04;IQ:4B3C50645A4664;\\f\n"
    "# printing a job\n"
    "Step = 4000, printing, @BDC ST\\r\\nST:03;IQ:4B3C50645A4664;\\f\n"
    "# black ink low\n"
    "Step = 3000, status, @BDC ST\\r\\nST:04;WR:10;IQ:083C50645A4664;\\f\n"
    "# paper out, until the paper out recovery or a reset\n"
    "Step = until pe|rs, status, @BDC ST\\r\\nST:00;ER:06;WR:10;IQ:083C50645A4664;\\f\n"
    "Reply = pe, 1000, pe:01:\n"
    "Reply = rs, 1000, rs:01:\n"
    "# ready again\n"
    "Step = 4000, status, @BDC ST\\r\\nST:04;IQ:083C50645A4664;\\f\n"
    "# the printer stops answering\n"
    "Step = 0, lost\n"
    "\n"
    "# the job printed while the printer shows printing\n"
    "[Job]\n"
    "Printer = VESKA PX-700\n"
    "JobId = 12\n"
    "Document = Quarterly report.doc\n"
    "Settings = 1, 1, 9\n"
    "Pages = 3\n"
    "Progress = 100\n"
    "Start = 3000\n"
    "Duration = 3000\n"
    "Wait = 1000, 0x00000004\n";
