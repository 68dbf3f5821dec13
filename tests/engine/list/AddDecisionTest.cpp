// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "engine/list/AddDecision.h"

TEST(AddDecider, SkipsFilesAlreadyInTheListAndGoesOnPastTheRefused)
{
    struct Step {
        FileKey key;
        bool usable;
        AddDecision expected;
    };
    const Step steps[] = {
        {{"/a.mp4", "1:10"}, true, AddDecision::AlreadyInList},  // in the list before
        {{"/b.mp4", "1:11"}, true, AddDecision::Add},
        {{"/b.mp4", "1:11"}, true, AddDecision::AlreadyInList},  // given twice
        {{"/c.mp4", "1:12"}, true, AddDecision::Add},
        {{"/a.mp4", "1:10"}, true, AddDecision::AlreadyInList},
        {{"/d.mp4", "1:13"}, false, AddDecision::Refused},
        {{"/e.mp4", "1:14"}, true, AddDecision::Add},
        {{"/f.mp4", "1:15"}, false, AddDecision::Refused},
        {{"/e.mp4", "1:14"}, true, AddDecision::AlreadyInList},
        {{"/hard-link-to-c.mp4", "1:12"}, true, AddDecision::AlreadyInList},  // another path to a file added
        {{"/hard-link-to-z.mp4", "1:19"}, true, AddDecision::AlreadyInList},  // ... or listed before
        {{"/d-again.mp4", "1:13"}, true, AddDecision::Add},                   // a refused file is not in the list
        {{"/g.mp4", ""}, true, AddDecision::Add},                             // not looked at: its path alone counts
        {{"/h.mp4", ""}, true, AddDecision::Add},
        {{"/g.mp4", ""}, true, AddDecision::AlreadyInList},
        {{"/a.mp4", "2:99"}, true, AddDecision::AlreadyInList},  // another file now under a listed path
    };
    AddDecider decider({{"/a.mp4", "1:10"}, {"/z.mp4", "1:19"}});
    for (const Step& step : steps) {
        EXPECT_EQ(decider.Decide(step.key, step.usable), step.expected) << step.key.path;
    }
    EXPECT_EQ(decider.AlreadyInList(), 8);
}
