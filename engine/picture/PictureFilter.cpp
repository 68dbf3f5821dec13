// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/picture/PictureFilter.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

// Filters are added in a fixed order: deinterlace, colour, then resize and turn. An empty chain
// becomes the null filter, so the graph still links in to out.
std::string PictureFilterDescription(const PicturePlan& plan, int scaledWidth, int scaledHeight)
{
    std::string description;
    // Puts a comma before every filter but the first.
    const auto add = [&description](const std::string& filter) {
        description += description.empty() ? filter : "," + filter;
    };
    if (plan.deinterlace) {
        // One picture per frame, so the frame rate stays the source's.
        add("bwdif=mode=send_frame:parity=auto:deint=all");
    }
    // A zero or negative size on either side means the source's size is kept.
    const bool scale = scaledWidth > 0 && scaledHeight > 0;
    if (plan.conversion == ColourConversion::ToneMap) {
        // Tone mapping runs through linear light in 32-bit float planar RGB. zscale linearises
        // with a nominal peak of 100, resizing bilinearly here when asked. The primaries then move
        // to BT.709, and hable compresses the highlights without desaturating. A final zscale
        // applies the BT.709 transfer, the BT.709 matrix and limited range, and the result is
        // packed as yuv420p.
        std::string linear = "zscale=t=linear:npl=100";
        if (scale) {
            linear += ":w=" + std::to_string(scaledWidth) + ":h=" + std::to_string(scaledHeight) + ":f=bilinear";
        }
        add(linear);
        add("format=gbrpf32le");
        add("zscale=p=bt709");
        add("tonemap=tonemap=hable:desat=0");
        add("zscale=t=bt709:m=bt709:r=tv");
        add("format=yuv420p");
    } else if (plan.conversion == ColourConversion::ToBt709) {
        // Colour outside BT.601/709 that is not PQ or HLG is converted by one colorspace filter to
        // BT.709, limited range and yuv420p.
        add("colorspace=all=bt709:range=tv:format=yuv420p");
    }
    if (plan.turn != PictureTurn::None) {
        // Turning moves every pixel: it runs on the picture already brought
        // down to the size it fills in the output.
        if (scale && plan.conversion != ColourConversion::ToneMap) {
            add("scale=w=" + std::to_string(scaledWidth) + ":h=" + std::to_string(scaledHeight) +
                ":flags=fast_bilinear");
        }
        add(TurnFilters(plan.turn));
    }
    if (description.empty()) {
        add("null");
    }
    return description;
}

// On any failure the returned graph is null, and source and sink are set only on success.
PictureFilter MakePictureFilter(const std::string& description, const AVFrame& first, AVRational timeBase)
{
    PictureFilter filter;
    filter.graph.reset(avfilter_graph_alloc());
    if (!filter.graph) {
        return filter;
    }
    // An unknown sample aspect (numerator 0 or below) is passed as square, 1/1.
    const AVRational aspect = first.sample_aspect_ratio.num > 0 ? first.sample_aspect_ratio : AVRational{1, 1};
    // The buffer source is described by the first frame's size, its pixel format as the enum's
    // number, the time base and the pixel aspect, for example
    // video_size=1920x1080:pix_fmt=0:time_base=1/90000:pixel_aspect=1/1.
    const std::string arguments = "video_size=" + std::to_string(first.width) + "x" + std::to_string(first.height) +
                                  ":pix_fmt=" + std::to_string(first.format) +
                                  ":time_base=" + std::to_string(timeBase.num) + "/" + std::to_string(timeBase.den) +
                                  ":pixel_aspect=" + std::to_string(aspect.num) + "/" + std::to_string(aspect.den);
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    if (avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in", arguments.c_str(), nullptr,
                                     filter.graph.get()) < 0 ||
        avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                     filter.graph.get()) < 0) {
        filter.graph.reset();
        return filter;
    }
    FilterInOutPtr outputs(avfilter_inout_alloc());
    FilterInOutPtr inputs(avfilter_inout_alloc());
    if (!outputs || !inputs) {
        filter.graph.reset();
        return filter;
    }
    // outputs is the source's open output and inputs is the sink's open input, so the parsed
    // description is linked between them.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink;
    if (outputs->name == nullptr || inputs->name == nullptr) {
        filter.graph.reset();
        return filter;
    }
    // The parse takes both lists by pointer and updates them. Ownership goes to raw pointers for
    // the call and back to the owners afterwards, which free whatever remains.
    AVFilterInOut* rawInputs = inputs.release();
    AVFilterInOut* rawOutputs = outputs.release();
    const int parsed =
        avfilter_graph_parse_ptr(filter.graph.get(), description.c_str(), &rawInputs, &rawOutputs, nullptr);
    inputs.reset(rawInputs);
    outputs.reset(rawOutputs);
    // Configuration settles formats on every link, and a failure there discards the whole graph.
    if (parsed < 0 || avfilter_graph_config(filter.graph.get(), nullptr) < 0) {
        filter.graph.reset();
        return filter;
    }
    filter.source = source;
    filter.sink = sink;
    return filter;
}

void StateSourceColour(AVFrame& frame, const PictureSource& source)
{
    // PQ and HLG count as HDR, which chooses BT.2020 defaults below when the stream states neither
    // primaries nor matrix.
    const bool hdr = source.transfer == AVCOL_TRC_SMPTE2084 || source.transfer == AVCOL_TRC_ARIB_STD_B67;
    // A reserved tag in the frames (ProRes writes 0 for unknown) would make
    // the colour filters refuse every picture.
    frame.color_trc = KnownTransfer(frame.color_trc);
    frame.color_primaries = KnownPrimaries(frame.color_primaries);
    frame.colorspace = KnownMatrix(frame.colorspace);
    // Each unstated tag takes the stream's value, else a default. For example, a frame without
    // primaries from an untagged HLG stream gets BT.2020, and the same frame from an SDR stream
    // gets BT.709.
    if (frame.color_trc == AVCOL_TRC_UNSPECIFIED) {
        frame.color_trc = source.transfer != AVCOL_TRC_UNSPECIFIED ? source.transfer : AVCOL_TRC_BT709;
    }
    if (frame.color_primaries == AVCOL_PRI_UNSPECIFIED) {
        frame.color_primaries = source.primaries != AVCOL_PRI_UNSPECIFIED ? source.primaries
                                : hdr                                     ? AVCOL_PRI_BT2020
                                                                          : AVCOL_PRI_BT709;
    }
    if (frame.colorspace == AVCOL_SPC_UNSPECIFIED) {
        frame.colorspace = source.matrix != AVCOL_SPC_UNSPECIFIED ? source.matrix
                           : hdr                                  ? AVCOL_SPC_BT2020_NCL
                                                                  : AVCOL_SPC_BT709;
    }
    // An unstated range is taken as limited.
    if (frame.color_range == AVCOL_RANGE_UNSPECIFIED) {
        frame.color_range = AVCOL_RANGE_MPEG;
    }
}
