// The device ID's model name: pure parsing.
#include <gtest/gtest.h>

#include <string>

#include "window/DeviceId.h"

TEST(DeviceId, ModelIsTheTextAfterMdlUpToTheSemicolon) {
    const struct {
        std::string id;
        std::string model;
    } cases[] = {
        {"MFG:VESKA;CMD:ESCPL2,BDC;MDL:PX-T;CLS:PRINTER;", "PX-T"},
        {"MDL:px-t;", "px-t"},
        {"MFG:VESKA;MDL:A;MDL:B;", "A"},
        {"MFG:VESKA;CMD:ESCPL2;", ""},  // no MDL:
        {"MFG:VESKA;MDL:PX-T", ""},     // no ';' after it
        {"MDL:;", ""},
        {std::string("MFG:X;\0MDL:Z;", 13), "Z"},  // a NUL inside the ID
        {"mdl:PX-T;", ""},                         // the tag is upper case
    };
    for (const auto& c : cases) EXPECT_EQ(c.model, ModelFromDeviceId(c.id.data(), c.id.size())) << c.id;
    EXPECT_EQ("", ModelFromDeviceId(nullptr, 10));
}
