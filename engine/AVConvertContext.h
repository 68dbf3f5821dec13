#pragma once

// The one process-wide engine record. The windows, the CLI, the probe and the
// transcode worker exchange everything through it.
//
// Threads: the UI thread (or the CLI's main thread) fills the job fields
// before the worker starts and does not write them again until the worker has
// ended (WaitForTranscodeWorker). While a job runs exactly four fields are
// shared, each with one writer: stop_requested (UI writes), progress_percent,
// current_index and file_status (worker writes). Those are atomics; every
// other field belongs to one thread at a time.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "FfmpegOwners.h"
#include "FileFailure.h"
#include "FileStatus.h"
#include "OutputFile.h"

inline constexpr int kMaxJobFiles = 9999;

struct AVConvertContext {
    // Worker working state: owned by the worker thread while a file is in
    // work, released when that file ends.
    FramePtr decoded_frame;
    FramePtr scaled_frame;
    SamplePlanesPtr resample_buffer;
    std::int32_t video_codec_id = 0;  // AVCodecID of the job's video encoder
    std::int32_t audio_codec_id = 0;  // AVCodecID of the job's audio encoder
    SwrContextPtr resampler;
    SwsContextPtr scaler;
    std::int32_t packet_stream_index = 0;
    double audio_out_seconds = 0.0;
    double video_out_seconds = 0.0;

    // Control flags.
    std::atomic<bool> stop_requested{false};  // UI writes, worker reads
    bool keep_source_size = false;

    // Paths (UTF-8) and per-file arrays.
    std::string probe_path;
    std::array<std::string, kMaxJobFiles> in_paths;
    std::array<std::string, kMaxJobFiles> out_paths;
    std::array<std::atomic<std::uint8_t>, kMaxJobFiles> file_status{};  // worker writes
    std::array<double, kMaxJobFiles> end_seconds{};
    std::array<double, kMaxJobFiles> length_seconds{};
    // Why a file failed: the worker writes an entry before it marks the file
    // Failed and may rename out_paths[i] when that name was taken meanwhile;
    // others read both only after seeing the file's final status.
    std::array<FileFailure, kMaxJobFiles> failures{};
    OutputWriteFunction output_write = nullptr;  // nullptr: write(2)

    // Progress and probe results.
    std::atomic<std::int32_t> progress_percent{0};  // worker writes; -1 while a job is filled
    std::int64_t duration_us = 0;
    std::int32_t video_profile = 0;
    std::int32_t video_bit_rate = 0;
    std::int32_t out_height = 0;
    std::int32_t src_height = 0;
    std::int32_t out_width = 0;
    std::int32_t src_width = 0;
    std::int32_t fit_width = 0;
    std::int32_t fit_height = 0;
    std::int32_t fit_x = 0;
    std::int32_t fit_y = 0;
    double out_frame_rate = 0.0;
    std::int32_t src_frame_rate_den = 0;
    std::int32_t src_frame_rate_num = 0;
    std::int32_t audio_bit_rate = 0;
    std::int32_t sample_rate = 0;
    std::int32_t channels = 0;
    std::atomic<std::int32_t> current_index{-1};  // worker writes
    std::int32_t display_count = 0;
    std::int32_t file_count = 0;
};

// The record, made on first use: every field zero, probe_path empty,
// progress_percent 0, current_index -1, stop_requested false.
AVConvertContext& GetAVConvertContext();

inline FileStatus GetFileStatus(const AVConvertContext& context, int index)
{
    return static_cast<FileStatus>(context.file_status[static_cast<std::size_t>(index)].load());
}

inline void SetFileStatus(AVConvertContext& context, int index, FileStatus status)
{
    context.file_status[static_cast<std::size_t>(index)].store(static_cast<std::uint8_t>(status));
}
