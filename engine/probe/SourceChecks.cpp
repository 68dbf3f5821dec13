// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/probe/SourceChecks.h"

#include <sys/stat.h>

extern "C" {
#include <libavcodec/packet.h>
}

SourcePathKind CheckSourcePath(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return SourcePathKind::Missing;
    }
    return S_ISREG(status.st_mode) ? SourcePathKind::RegularFile : SourcePathKind::NotAFile;
}

bool IsEncryptedStream(const AVStream& stream)
{
#if LIBAVFORMAT_VERSION_INT >= AV_VERSION_INT(60, 15, 100)
    return av_packet_side_data_get(stream.codecpar->coded_side_data, stream.codecpar->nb_coded_side_data,
                                   AV_PKT_DATA_ENCRYPTION_INIT_INFO) != nullptr;
#else
    return av_stream_get_side_data(&stream, AV_PKT_DATA_ENCRYPTION_INIT_INFO, nullptr) != nullptr;
#endif
}

bool IsEncryptedPacket(const AVPacket& packet)
{
    return av_packet_get_side_data(&packet, AV_PKT_DATA_ENCRYPTION_INFO, nullptr) != nullptr;
}

bool IsProtectedInput(const AVFormatContext& input)
{
    return av_dict_get(input.metadata, "ASF_Protection_Type", nullptr, 0) != nullptr;
}
