// The record a simulated companion program leaves of what it was given: named
// fields of any bytes, written in one step (a temporary file renamed into
// place), so that a reader never sees half a record. Each field is written as
// "<name> <length>\n<bytes>\n".
#pragma once
#include <map>
#include <string>

using CompanionRecord = std::map<std::string, std::string>;

// Writes the record to `path`; false when it could not be written.
bool WriteCompanionRecord(const char* path, const CompanionRecord& record);

// Reads a record; false when the file is missing or not a whole record.
bool ReadCompanionRecord(const char* path, CompanionRecord* record);

// When this process was created, in 100 ns units since 1601, as decimal text
// (empty when it cannot be read): the records of two programs started one
// after the other tell which came first.
std::string ProcessStartTime();
