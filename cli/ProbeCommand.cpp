#include "ProbeCommand.h"

#include <cstdio>
#include <iostream>

#include "JsonText.h"
#include "engine/list/MediaRowTexts.h"

extern "C" {
#include <libavutil/error.h>
}

std::string DescribeProbeRefusal(const ProbeResult& probed)
{
    switch (probed.outcome) {
    case ProbeOutcome::Usable:
        return "usable";
    case ProbeOutcome::CannotOpen:
    case ProbeOutcome::NoVideo:
        return "cannot be opened or has no video stream";
    case ProbeOutcome::NotAFile:
        return "not a regular file (a folder, pipe or device)";
    case ProbeOutcome::NoStreamInfo:
        return "its streams cannot be read";
    case ProbeOutcome::CopyProtected:
        return "the file is copy-protected";
    case ProbeOutcome::OutOfMemory:
        return "out of memory";
    case ProbeOutcome::DecoderFailed:
        break;
    }
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(probed.error, text, sizeof text);
    return std::string("decoder error: ") + text;
}

int RunProbeCommand(const std::vector<std::string>& files, bool json)
{
    bool allProbed = true;
    if (json) {
        std::cout << "[";
    }
    bool first = true;
    for (const std::string& file : files) {
        const ProbeResult probed = ProbeMedia(file);
        if (json) {
            std::cout << (first ? "\n  " : ",\n  ");
        }
        first = false;
        if (!probed.usable()) {
            allProbed = false;
            if (json) {
                nlohmann::ordered_json object;
                AddPathFields(object, file);
                object["error"] = DescribeProbeRefusal(probed);
                // FFmpeg's code where one caused the refusal, else -1.
                object["code"] = probed.error != 0 ? probed.error : -1;
                std::cout << JsonLine(object);
            } else {
                std::cerr << "reelsmith-cli: " << file << ": " << DescribeProbeRefusal(probed) << "\n";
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
        std::cout << (files.empty() ? "]\n" : "\n]\n");
    }
    return allProbed ? 0 : 1;
}
