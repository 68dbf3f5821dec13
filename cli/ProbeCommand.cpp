// SPDX-License-Identifier: GPL-2.0-or-later
#include "cli/ProbeCommand.h"

#include <cstdio>
#include <iostream>

#include "cli/JsonText.h"
#include "config/ReasonWords.h"
#include "engine/list/MediaRowTexts.h"

int RunProbeCommand(const std::vector<std::string>& files, bool json)
{
    bool allProbed = true;
    if (json) {
        // Each file is probed and reported in turn; a file that cannot be used does not stop the
        // loop, it only makes the command return 1 at the end.
        std::cout << "[";
    }
    bool first = true;
    for (const std::string& file : files) {
        const ProbeResult probed = ProbeMedia(file);
        if (json) {
            // The JSON array is written by hand, and a comma comes before every element but the
            // first, so two files print "[\n  {...},\n  {...}\n]\n".
            std::cout << (first ? "\n  " : ",\n  ");
        }
        // This is cleared for refused files too, because in JSON their error objects are array
        // elements as well.
        first = false;
        if (!probed.usable()) {
            allProbed = false;
            if (json) {
                nlohmann::ordered_json object;
                AddPathFields(object, file);
                object["error"] = DescribeRefusal(probed, EnglishWords);
                // FFmpeg's code where one caused the refusal, else -1.
                object["code"] = probed.error != 0 ? probed.error : -1;
                std::cout << JsonLine(object);
            } else {
                // In plain mode a refusal goes to stderr, so stdout holds only the tab-separated
                // rows of usable files.
                std::cerr << "reelsmith-cli: " << file << ": " << DescribeRefusal(probed, EnglishWords) << "\n";
            }
            continue;
        }
        const MediaRowTexts row = MakeMediaRowTexts(file, probed.facts);
        if (json) {
            nlohmann::ordered_json object;
            AddPathFields(object, row.path);
            object["format"] = row.format;
            object["duration"] = row.duration;
            object["size"] = row.size;
            object["video_quality"] = row.videoBitRate;
            object["frame_rate"] = row.frameRate;
            object["profile"] = row.profile;
            std::cout << JsonLine(object);
        } else {
            std::cout << row.path << "\t" << row.format << "\t" << row.duration << "\t" << row.size << "\t"
                      << row.videoBitRate << "\t" << row.frameRate << "\t" << row.profile << "\n";
        }
    }
    if (json) {
        // With no files this prints "[]" instead of an empty line between the brackets.
        std::cout << (files.empty() ? "]\n" : "\n]\n");
    }
    return allProbed ? 0 : 1;
}
