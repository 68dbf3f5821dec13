#pragma once

// Worker state of the file in work. It belongs to the worker thread, is made
// fresh for each file and released when the file ends.

#include <array>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <vector>

#include "engine/ffmpeg/FfmpegOwners.h"
#include "engine/job/FileFailure.h"
#include "engine/job/JobSettings.h"
#include "engine/output/OutputFile.h"
#include "engine/picture/DisplayMatrix.h"
#include "engine/transcode/StreamContext.h"
#include "engine/transcode/TimestampContinuity.h"
// The picture path's state.
#include "engine/picture/PictureFilter.h"
#include "engine/picture/PicturePlan.h"

// The audio a resampler was made for; compared with every decoded frame.
struct AudioSourceFormat {
    int channels = 0;
    int order = 0;           // AVChannelOrder
    std::uint64_t mask = 0;  // channel mask of a native-order layout
    int sampleRate = 0;
    int sampleFormat = -1;  // AVSampleFormat
    bool operator==(const AudioSourceFormat&) const = default;
};

struct TranscodeFile {
    JobSettings settings;  // the job's, for this file
    std::stop_token stop;  // the job's stop request
    // The output size: the job's, or the source's when the job keeps it.
    std::int32_t out_width = 0;
    std::int32_t out_height = 0;
    // How far the output has got, for the file's percentage.
    double video_out_seconds = 0.0;
    double audio_out_seconds = 0.0;

    InputFormatPtr in_format;
    OutputFormatPtr out_format;
    std::unique_ptr<OutputFile> output_file;  // after out_format: released after it
    FileFailure failure;                      // the first failure of this file
    int mux_error = 0;                        // the first failed packet write
    std::vector<StreamContext> stream_table;  // one entry per input stream
    VideoDisplay display;                     // the input video's display matrix and the turn it stands for
    std::int32_t in_video_index = -1;
    std::int32_t in_audio_index = -1;
    std::int32_t out_video_index = -1;
    std::int32_t out_audio_index = -1;
    bool header_written = false;

    // Timestamp jumps longer than this are breaks in the clock, not content
    // (the input's length, at least 10 s); and the input's timeline made
    // continuous across them.
    std::int64_t max_gap_us = 0;
    // How far each converted source stream reached (video, audio), in
    // seconds from the input's start: the finished output is held to it.
    std::array<double, 2> source_end_seconds{};
    TimestampContinuity continuity{0, 0};
    // Damaged data skipped on the way, and how the reading ended.
    std::int64_t damaged_packets = 0;
    std::int64_t damaged_video_packets = 0;
    std::int64_t video_packets = 0;
    int read_error = 0;  // the read that ended the input early; 0 at its end

    PacketPtr packet;      // read from the input
    PacketPtr out_packet;  // received from an encoder

    // Video frames go onto the output rate's grid: slot n lasts one tick of
    // the encoder's time base. Each decoded frame is held until the next one
    // shows where it ends, then fills the slots up to there (none when it was
    // too short: dropped; several when long: repeated).
    std::int64_t frame_counter = 0;         // next free slot
    std::int32_t video_packet_counter = 0;  // last encoded video dts, stand-in for out-of-range ones
    FramePtr held_frame;                    // decoded frame waiting for its slots
    double held_position = 0.0;             // its start, in slots
    bool has_held_frame = false;
    std::int64_t start_timestamp = 0;  // input time of slot 0, in the video stream's time base
    bool has_start = false;
    double video_shift_slots = 0.0;  // added to positions after a jump the packets did not show
    // Where the video's packets end (their latest pts plus duration, in the
    // stream's time base): the last picture lasts until there.
    std::int64_t video_packets_end = AV_NOPTS_VALUE;
    // The decoded pictures: what they need (decided on the first one and
    // again when their size or format changes) and the filters doing it.
    bool has_picture_source = false;
    std::int32_t source_width = 0;
    std::int32_t source_height = 0;
    std::int32_t source_format = -1;
    PictureSource picture_source;
    PicturePlan picture_plan;
    PictureFilter picture_filter;  // empty when the scaler alone suffices
    FramePtr filtered_frame;       // taken from the filters
    FramePtr decoded_frame;        // the decoders' output, reused
    FramePtr scaled_frame;         // the encoder's input when the picture is scaled
    // The scaler, where it puts the picture in the output frame, and what it
    // was made for, so that a change of picture mid-stream makes a new one.
    SwsContextPtr scaler;
    std::int32_t fit_width = 0;
    std::int32_t fit_height = 0;
    std::int32_t fit_x = 0;
    std::int32_t fit_y = 0;
    bool fit_ready = false;
    std::int32_t scaler_width = 0;
    std::int32_t scaler_height = 0;
    std::int32_t scaler_format = -1;
    bool scaler_full_range = false;
    FramePtr scale_view;  // header over the fit rectangle of the output frame

    // Audio: the resampler's output buffer with its capacity in samples, and
    // the frame that carries one encoder frame of samples from the fifo.
    SamplePlanesPtr resample_buffer;
    int resample_capacity = 0;
    FramePtr audio_frame;
    // The resampler, and what it was made for (or, without one, the audio
    // last seen in the encoder's own format); a frame of any other format
    // gets a new resampler.
    SwrContextPtr resampler;
    AudioSourceFormat audio_source;
    bool has_audio_source = false;
    // Audio placement: input time of output sample 0, in the audio stream's
    // time base, and the shift after a jump taken as a restart (samples).
    std::int64_t audio_start_timestamp = 0;
    bool has_audio_start = false;
    std::int64_t audio_shift_samples = 0;
};
