// SPDX-License-Identifier: GPL-2.0-or-later
#include <ostream>

#include <gtest/gtest.h>

#include "engine/job/TimeLeftText.h"

namespace {

// One case: the seconds left and the text expected with the English words and with the Chinese
// words given in the test.
struct TextCase {
    double seconds;
    const char* english;
    const char* chinese;
};

// A case by its seconds, in failures and in the test's name.
void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.seconds << " s";
}

class TimeLeftText : public ::testing::TestWithParam<TextCase> {};

TEST_P(TimeLeftText, SaysItAsPeopleDo)
{
    // The words come as patterns with %1 for the number: the whole sentence, then hours, minutes
    // and seconds. A default TimeLeftWords must give the English text.
    const TimeLeftWords chinese{"约剩 %1", "%1 小时", "%1 分", "%1 秒"};
    EXPECT_EQ(::TimeLeftText(GetParam().seconds, TimeLeftWords{}), GetParam().english);
    EXPECT_EQ(::TimeLeftText(GetParam().seconds, chinese), GetParam().chinese);
}

// Below a minute the cases go to a multiple of five seconds and never below 5 s (0 and 0.4 give 5
// s, 43 gives 45 s, 41 gives 40 s), while 58 s becomes 1 min. 200 s keeps its 20 s, but 596 and
// 754 keep whole minutes only. Hours keep their minutes: 3900 s is 1 h 5 min and 7250 s is 2 h 1
// min.
INSTANTIATE_TEST_SUITE_P(Times, TimeLeftText,
                         ::testing::Values(TextCase{0.0, "About 5 s left", "约剩 5 秒"},
                                           TextCase{0.4, "About 5 s left", "约剩 5 秒"},
                                           TextCase{43.0, "About 45 s left", "约剩 45 秒"},
                                           TextCase{41.0, "About 40 s left", "约剩 40 秒"},
                                           TextCase{58.0, "About 1 min left", "约剩 1 分"},
                                           TextCase{200.0, "About 3 min 20 s left", "约剩 3 分 20 秒"},
                                           TextCase{596.0, "About 10 min left", "约剩 10 分"},
                                           TextCase{754.0, "About 13 min left", "约剩 13 分"},
                                           TextCase{3600.0, "About 1 h left", "约剩 1 小时"},
                                           TextCase{3900.0, "About 1 h 5 min left", "约剩 1 小时 5 分"},
                                           TextCase{7250.0, "About 2 h 1 min left", "约剩 2 小时 1 分"}));

}  // namespace
