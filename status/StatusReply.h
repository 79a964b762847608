// Decoding of the printer's status reply: the text form ("@BDC ST\r\n" and tagged
// fields) into a StatusReply, the binary form ("hbm" and typed records) into a
// status number. Pure logic, no Windows headers: the reply bytes come from the
// printer and are untrusted, so no function here reads outside [data, data + length).
#pragma once
#include <cstdint>

struct StatusReply {
    uint8_t ST;              // printer state code; 0xFF when the reply had no "ST:" field
    uint8_t ER;              // error code; 0xFF when absent
    uint8_t IQNum;           // number of ink values read (0 to 7)
    uint8_t IQ[7];           // black first, then the six colours: 0..100 percent,
                             // 0xFE "RE"/"WE", 0xFF "NA"
    uint16_t InkIndication;  // set after the status number is known, not by the parser
    uint8_t WRNum;           // number of warning codes read (0 to 10)
    uint8_t WR[10];
    uint8_t RV;
    uint16_t TC;  // 0xFFFF when absent
    uint8_t RC;   // 1 once an "RC:" field was seen, else 0xFF
};

// Sets every field of the record to the value it has before any field is read.
void InitStatusReply(StatusReply* reply);

// 1 when the text reply decoded and held at least one "ST:" field, else 0; after a
// failure the record holds whatever had been stored up to that point.
int ParseStatusReply(StatusReply* out, const char* data, int length);

// 1 with the first data byte of the type 0xFE record, else 0.
int ParseBinaryStatus(int* statusNo, const char* data, int length);

// Two hexadecimal characters, high nibble first, either case. 1 done; 0 when either
// is not a hex digit (out untouched).
int ParseHexByte(const char* two, unsigned char* out);

// 0 found and copied (at most `capacity` bytes, and never more than the reply holds
// after the record's length byte), 1 not found, -1 the data does not begin with "hbm".
int FindBinaryRecord(const char* data, int length, unsigned char type, unsigned char* out, int capacity);
