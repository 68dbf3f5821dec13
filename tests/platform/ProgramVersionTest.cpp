// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "platform/ProgramVersion.h"

#include <string>

// The first line is what scripts and help2man read as the version; the rest
// names the licence the programs are shipped under.
TEST(ProgramVersion, NameVersionThenCopyrightAndLicence)
{
    for (const std::string program : {"reelsmith", "reelsmith-cli"}) {
        const std::string text = ProgramVersionText(program);
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), program + " " REELSMITH_VERSION "\n");
        EXPECT_NE(text.find("\nCopyright (C) "), std::string::npos) << text;
        EXPECT_NE(text.find("\nLicense GPL-2.0-or-later: GNU GPL version 2 or later <https://"), std::string::npos)
            << text;
        EXPECT_NE(text.find("NO WARRANTY"), std::string::npos) << text;
        EXPECT_EQ(text.back(), '\n');
    }
}
