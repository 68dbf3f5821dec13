// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// RAII owners for the FFmpeg objects the engine creates: each deleter calls
// the matching free, so every exit path of a file releases what it opened.

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

struct BsfContextDeleter {
    void operator()(AVBSFContext* context) const { av_bsf_free(&context); }
};
using BsfContextPtr = std::unique_ptr<AVBSFContext, BsfContextDeleter>;

struct CodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;

// An input opened with avformat_open_input.
struct InputFormatDeleter {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
using InputFormatPtr = std::unique_ptr<AVFormatContext, InputFormatDeleter>;

// An output made by avformat_alloc_output_context2; closes its file too when
// one was opened.
struct OutputFormatDeleter {
    void operator()(AVFormatContext* format) const
    {
        // A custom output (ours) is closed by its owner, which checks the close.
        if (format->oformat != nullptr && (format->oformat->flags & AVFMT_NOFILE) == 0 &&
            (format->flags & AVFMT_FLAG_CUSTOM_IO) == 0) {
            avio_closep(&format->pb);
        }
        avformat_free_context(format);
    }
};
using OutputFormatPtr = std::unique_ptr<AVFormatContext, OutputFormatDeleter>;

struct SwsContextDeleter {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};
using SwsContextPtr = std::unique_ptr<SwsContext, SwsContextDeleter>;

struct SwrContextDeleter {
    void operator()(SwrContext* resampler) const { swr_free(&resampler); }
};
using SwrContextPtr = std::unique_ptr<SwrContext, SwrContextDeleter>;

struct AudioFifoDeleter {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};
using AudioFifoPtr = std::unique_ptr<AVAudioFifo, AudioFifoDeleter>;

struct AvBufferDeleter {
    void operator()(void* buffer) const { av_free(buffer); }
};
using AvBufferPtr = std::unique_ptr<std::uint8_t, AvBufferDeleter>;

// Sample planes from av_samples_alloc: one allocation behind the first
// plane pointer, plus the array of plane pointers itself.
struct SamplePlanesDeleter {
    void operator()(std::uint8_t** planes) const
    {
        av_freep(&planes[0]);
        av_free(static_cast<void*>(planes));
    }
};
using SamplePlanesPtr = std::unique_ptr<std::uint8_t*, SamplePlanesDeleter>;

struct FilterGraphDeleter {
    void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};
using FilterGraphPtr = std::unique_ptr<AVFilterGraph, FilterGraphDeleter>;

struct FilterInOutDeleter {
    void operator()(AVFilterInOut* inOut) const { avfilter_inout_free(&inOut); }
};
using FilterInOutPtr = std::unique_ptr<AVFilterInOut, FilterInOutDeleter>;

// A file opened for reading by avio_open2.
struct ReadIoDeleter {
    void operator()(AVIOContext* io) const { avio_closep(&io); }
};
using ReadIoPtr = std::unique_ptr<AVIOContext, ReadIoDeleter>;

// A context over our own write and seek functions: its buffer is ours too
// (FFmpeg may have replaced the one it was given).
struct CustomIoDeleter {
    void operator()(AVIOContext* io) const
    {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
using CustomIoPtr = std::unique_ptr<AVIOContext, CustomIoDeleter>;

// A chapter made for an output until the output's list takes it.
struct ChapterDeleter {
    void operator()(AVChapter* chapter) const
    {
        av_dict_free(&chapter->metadata);
        av_free(chapter);
    }
};
using ChapterPtr = std::unique_ptr<AVChapter, ChapterDeleter>;

// The options handed to an FFmpeg open call; what the call leaves unused
// is freed with the list.
class OptionList {
public:
    OptionList() = default;
    OptionList(const OptionList&) = delete;
    OptionList& operator=(const OptionList&) = delete;
    ~OptionList() { av_dict_free(&dictionary_); }

    int Set(const char* key, const char* value) { return av_dict_set(&dictionary_, key, value, 0); }
    AVDictionary** address() { return &dictionary_; }

private:
    AVDictionary* dictionary_ = nullptr;
};
