// The simulated printer the status call benchmarks time PrGetStatus against:
// one scenario, so that the 32-bit and the 64-bit figures (and the status query's
// own) are taken over the same printer and the same reply.
#pragma once

const char kBenchPrinter[] = "Bench Printer";
const char kBenchDriver[] = "VESKA PX-B";
const char kBenchProfile[] = "PX-B";
const char kBenchScenario[] =
    "[World]\n"
    "SetupDir = C:\\Printwatch\\Bench\\\n"
    "[Printer]\n"
    "Name = Bench Printer\n"
    "Driver = VESKA PX-B\n"
    "Profile = PX-B\n"
    "DeviceID = MFG:VESKA;MDL:PX-B;\n"
    "Channel = 0x00000004, 0x0007\n"
    "Channel = 0x10010003, 0x0003\n"
    "Status = @BDC ST\\r\\nST:04;ER:00;IQ:4B3C50645A4664;WR:10,11;RV:3;TC:0102;RC:00;\\f\n";
