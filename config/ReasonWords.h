// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The words a failed or refused file is told with, in one place for the
// windows and the command line: one table of phrases, each with the key of
// its text in the language files ([TISHI]) and its English words, and the
// tables of failures, refusals and causes that point into it. A new reason
// is one new phrase and one new row.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CopiedStreams.h"
#include "engine/core/FileFailure.h"
#include "engine/core/FileWarnings.h"
#include "engine/ffmpeg/ErrorCause.h"
#include "engine/probe/MediaProbe.h"

// Every phrase a failed, refused, warned or copied file is told with, named
// by its meaning. The language files know each by its key ([TISHI]), which
// stays as stored files have it.
enum class Phrase {
    // why a job file failed
    CannotOpen,
    NotAFile,
    CopyProtected,
    NoVideo,
    CodecSetup,
    OutputCreate,
    DiskFull,
    WriteFailed,
    DecodeFailed,
    EncodeFailed,
    NoPicture,
    DamagedData,
    OutputUnreadable,
    OutputMissingStream,  // %1 the stream ("video", "audio")
    OutputShort,          // %1 the seconds missing
    // why a file cannot be added (with CannotOpen, NotAFile, NoVideo, CopyProtected)
    StreamsUnreadable,
    NoDecoder,
    OutOfMemory,
    // what an FFmpeg error adds (with DamagedData, DiskFull, OutOfMemory)
    Incomplete,
    NoPermission,
    Missing,
    ReadOnlyDisk,
    TooLarge,
    DiskError,
    Unsupported,
    // a reason (%1) and its cause (%2) together
    ReasonAndCause,
    // what a converted file lost on the way: the damaged packets skipped,
    // pictures the decoder mended over damage, packets the source's container
    // marked damaged (decoded all the same), a source that ends early (%1 how
    // far it got, %2 its stated length; the second form when it states none),
    // and a file date that could not be kept
    DamagedOne,
    DamagedMany,
    ConcealedOne,
    ConcealedMany,
    MarkedOne,
    MarkedMany,
    EndsEarly,
    EndsEarlyUnstated,
    DateNotKept,
    // which streams a file copied as the source had them
    VideoCopied,
    AudioCopied,
    BothCopied,
    // a stream that fit, encoded because its copy failed the file (%1 why)
    VideoEncodedAfterCopy,
    AudioEncodedAfterCopy,
    CopyTimesRefused,
    CopyRefused,
    CopyUnsound,
};

// A phrase's key in the language files and its English words: the windows
// show the language file's text, the command line prints the English words.
struct PhraseWords {
    Phrase phrase;
    std::string_view key;
    std::string_view english;
};

// In the order of Phrase.
inline constexpr std::array kPhrases = {
    PhraseWords{Phrase::CannotOpen, "bndk", "cannot be opened as a media file"},
    PhraseWords{Phrase::NotAFile, "bsgw", "it is not a regular file (a folder, pipe or device)"},
    PhraseWords{Phrase::CopyProtected, "bqbh", "the file is copy-protected"},
    PhraseWords{Phrase::NoVideo, "wsp", "has no video that can be decoded"},
    PhraseWords{Phrase::CodecSetup, "bjmq", "a decoder or encoder could not start"},
    PhraseWords{Phrase::OutputCreate, "bncj", "the output file cannot be created"},
    PhraseWords{Phrase::DiskFull, "cpym", "no space left on the output disk"},
    PhraseWords{Phrase::WriteFailed, "xrsb", "writing the output failed"},
    PhraseWords{Phrase::DecodeFailed, "jmsb", "decoding failed"},
    PhraseWords{Phrase::EncodeFailed, "bmsb", "encoding failed"},
    PhraseWords{Phrase::NoPicture, "wtx", "the video gave no picture"},
    PhraseWords{Phrase::DamagedData, "sjsh", "the file's data is damaged"},
    PhraseWords{Phrase::OutputUnreadable, "scbk", "the output does not read to its end"},
    PhraseWords{Phrase::OutputMissingStream, "scqs", "the output has no %1 stream"},
    PhraseWords{Phrase::OutputShort, "scdd", "the output is %1 s short"},
    PhraseWords{Phrase::StreamsUnreadable, "lbnd", "its streams cannot be read"},
    PhraseWords{Phrase::NoDecoder, "jmqbn", "no decoder can be started for it"},
    PhraseWords{Phrase::OutOfMemory, "ncbz", "out of memory"},
    PhraseWords{Phrase::Incomplete, "wjbwz", "the file is incomplete"},
    PhraseWords{Phrase::NoPermission, "myqx", "permission denied"},
    PhraseWords{Phrase::Missing, "wjbcz", "the file or folder does not exist"},
    PhraseWords{Phrase::ReadOnlyDisk, "cpzd", "the disk is read-only"},
    PhraseWords{Phrase::TooLarge, "wjtd", "the file is too large for its disk"},
    PhraseWords{Phrase::DiskError, "cpcw", "the disk reported a read or write error"},
    PhraseWords{Phrase::Unsupported, "bzc", "its format or codec is not supported"},
    PhraseWords{Phrase::ReasonAndCause, "yyfj", "%1: %2"},
    PhraseWords{Phrase::DamagedOne, "sjtg1", "1 damaged packet was skipped"},
    PhraseWords{Phrase::DamagedMany, "sjtg", "%1 damaged packets were skipped"},
    PhraseWords{Phrase::ConcealedOne, "hmxf1", "1 damaged picture was concealed"},
    PhraseWords{Phrase::ConcealedMany, "hmxf", "%1 damaged pictures were concealed"},
    PhraseWords{Phrase::MarkedOne, "bjsh1", "1 packet was marked damaged in the source"},
    PhraseWords{Phrase::MarkedMany, "bjsh", "%1 packets were marked damaged in the source"},
    PhraseWords{Phrase::EndsEarly, "ytjs", "the source ends early, at %1 of %2"},
    PhraseWords{Phrase::EndsEarlyUnstated, "ytjs1", "the source ends early, at %1"},
    PhraseWords{Phrase::DateNotKept, "rqwbl", "the original file date could not be kept"},
    PhraseWords{Phrase::VideoCopied, "fzsp", "video copied"},
    PhraseWords{Phrase::AudioCopied, "fzyp", "audio copied"},
    PhraseWords{Phrase::BothCopied, "fzqb", "video and audio copied"},
    PhraseWords{Phrase::VideoEncodedAfterCopy, "fzspb", "video encoded: %1"},
    PhraseWords{Phrase::AudioEncodedAfterCopy, "fzypb", "audio encoded: %1"},
    PhraseWords{Phrase::CopyTimesRefused, "fzsj", "its times could not be copied"},
    PhraseWords{Phrase::CopyRefused, "fzjj", "the MP4 output would not take it as it was"},
    PhraseWords{Phrase::CopyUnsound, "fzbq", "its copy did not read back whole"},
};

constexpr bool PhrasesInOrder()
{
    for (std::size_t row = 0; row < kPhrases.size(); ++row) {
        if (kPhrases[row].phrase != static_cast<Phrase>(row)) {
            return false;
        }
    }
    return kPhrases.back().phrase == Phrase::CopyUnsound;
}
static_assert(PhrasesInOrder(), "kPhrases holds each phrase once, in the order of Phrase");

constexpr const PhraseWords& WordsOf(Phrase phrase)
{
    return kPhrases[static_cast<std::size_t>(phrase)];
}

// Why a job file failed. `side` says which file the step worked on, for the
// cause an error code adds (ErrorSide::None: the words say it all).
struct FailureWords {
    FailureKind kind;
    Phrase phrase;
    ErrorSide side;
};

inline constexpr std::array kFailureWords = {
    FailureWords{FailureKind::CannotOpen, Phrase::CannotOpen, ErrorSide::Opening},
    FailureWords{FailureKind::NotAFile, Phrase::NotAFile, ErrorSide::None},
    FailureWords{FailureKind::CopyProtected, Phrase::CopyProtected, ErrorSide::None},
    FailureWords{FailureKind::NoVideo, Phrase::NoVideo, ErrorSide::None},
    FailureWords{FailureKind::CodecSetup, Phrase::CodecSetup, ErrorSide::Input},
    FailureWords{FailureKind::OutputCreate, Phrase::OutputCreate, ErrorSide::Output},
    FailureWords{FailureKind::DiskFull, Phrase::DiskFull, ErrorSide::Output},
    FailureWords{FailureKind::WriteFailed, Phrase::WriteFailed, ErrorSide::Output},
    FailureWords{FailureKind::DecodeFailed, Phrase::DecodeFailed, ErrorSide::Input},
    FailureWords{FailureKind::EncodeFailed, Phrase::EncodeFailed, ErrorSide::Output},
    FailureWords{FailureKind::NoPicture, Phrase::NoPicture, ErrorSide::Input},
    FailureWords{FailureKind::DamagedData, Phrase::DamagedData, ErrorSide::None},
    FailureWords{FailureKind::OutputUnreadable, Phrase::OutputUnreadable, ErrorSide::Output},
    FailureWords{FailureKind::OutputMissingStream, Phrase::OutputMissingStream, ErrorSide::None},
    FailureWords{FailureKind::OutputShort, Phrase::OutputShort, ErrorSide::None},
};

// Why a file cannot be added to the list.
struct RefusalWords {
    ProbeOutcome outcome;
    Phrase phrase;
    ErrorSide side;
};

inline constexpr std::array kRefusalWords = {
    RefusalWords{ProbeOutcome::CannotOpen, Phrase::CannotOpen, ErrorSide::Opening},
    RefusalWords{ProbeOutcome::NotAFile, Phrase::NotAFile, ErrorSide::None},
    RefusalWords{ProbeOutcome::NoStreamInfo, Phrase::StreamsUnreadable, ErrorSide::Input},
    RefusalWords{ProbeOutcome::NoVideo, Phrase::NoVideo, ErrorSide::None},
    RefusalWords{ProbeOutcome::CopyProtected, Phrase::CopyProtected, ErrorSide::None},
    RefusalWords{ProbeOutcome::DecoderFailed, Phrase::NoDecoder, ErrorSide::Input},
    RefusalWords{ProbeOutcome::OutOfMemory, Phrase::OutOfMemory, ErrorSide::None},
};

// A job paused by a full output disk (the file in work is kept as its
// pieces); before a job, outputs that may not fit (%1 about how much they
// need, %2 how much is free).
inline constexpr std::string_view kDiskFullPausedEnglish = "The output disk is full: free some space and resume";
inline constexpr std::string_view kSpaceShortEnglish =
    "the converted files may not fit on the output disk: they need about %1, %2 free";

// What an FFmpeg error adds to the words above.
struct CauseWords {
    ErrorCause cause;
    Phrase phrase;
};

inline constexpr std::array kCauseWords = {
    CauseWords{ErrorCause::DamagedData, Phrase::DamagedData},
    CauseWords{ErrorCause::Incomplete, Phrase::Incomplete},
    CauseWords{ErrorCause::DiskFull, Phrase::DiskFull},
    CauseWords{ErrorCause::NoPermission, Phrase::NoPermission},
    CauseWords{ErrorCause::Missing, Phrase::Missing},
    CauseWords{ErrorCause::ReadOnlyDisk, Phrase::ReadOnlyDisk},
    CauseWords{ErrorCause::TooLarge, Phrase::TooLarge},
    CauseWords{ErrorCause::DiskError, Phrase::DiskError},
    CauseWords{ErrorCause::OutOfMemory, Phrase::OutOfMemory},
    CauseWords{ErrorCause::Unsupported, Phrase::Unsupported},
};

// The text of a key: the language file's, or the English words.
using WordLookup = std::function<std::string(std::string_view key, std::string_view english)>;
std::string EnglishWords(std::string_view key, std::string_view english);
// The phrase's text through the lookup.
std::string Say(const WordLookup& words, Phrase phrase);

// Every phrase's key, each once.
std::vector<std::string_view> ReasonKeys();

struct FailureDescription {
    std::string reason;  // the failure's words, then its cause's where one is known
    std::string detail;  // FFmpeg's last line, cleaned; empty when there is none
};
FailureDescription DescribeFailure(const FileFailure& failure, const WordLookup& words);

// Why the probe refused a file; empty for a usable one.
std::string DescribeRefusal(const ProbeResult& result, const WordLookup& words);

// What a file lost although it converted, each part in turn; empty when
// nothing was lost.
std::vector<std::string> DescribeWarnings(const FileWarnings& warnings, const WordLookup& words);

// Which streams a file copied, in a few words; empty when it copied none.
std::string DescribeCopied(const CopiedStreams& copied, const WordLookup& words);
// Which streams it encoded because their copy failed the file, and why
// ("video encoded: its times could not be copied"); empty when none.
std::string DescribeFallbacks(const CopiedStreams& copied, const WordLookup& words);

// `text` with each "%1" replaced by `value`.
std::string FillPlaceholder(std::string text, std::string_view value);
// `text` with each "%N" replaced by values[N - 1] (N from 1 to 9), in one
// pass: a value holding "%2" stays as it is.
std::string FillPlaceholders(const std::string& text, const std::vector<std::string>& values);
