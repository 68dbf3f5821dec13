// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The words a failed or refused file is told with, in one place for the
// windows and the command line. Each table row names a reason, the key of
// its text in the language files ([TISHI]) and its English words: the
// windows show the language file's text, the command line prints the English
// words. A new reason is one new row.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ffmpeg/ErrorCause.h"
#include "engine/core/CopiedStreams.h"
#include "engine/core/FileFailure.h"
#include "engine/core/FileWarnings.h"
#include "LanguageKeys.h"
#include "engine/probe/MediaProbe.h"

// Why a job file failed. `side` says which file the step worked on, for the
// cause an error code adds (ErrorSide::None: the words say it all).
struct FailureWords {
    FailureKind kind;
    std::string_view key;
    std::string_view english;
    ErrorSide side;
};

// %1 of OutputMissingStream is the stream ("video", "audio"), of OutputShort
// the seconds missing.
inline constexpr std::array kFailureWords = {
    FailureWords{FailureKind::CannotOpen, languagekeys::kBndk, "cannot be opened as a media file", ErrorSide::Opening},
    FailureWords{FailureKind::NotAFile, languagekeys::kBsgw, "it is not a regular file (a folder, pipe or device)",
                 ErrorSide::None},
    FailureWords{FailureKind::CopyProtected, languagekeys::kBqbh, "the file is copy-protected", ErrorSide::None},
    FailureWords{FailureKind::NoVideo, languagekeys::kWsp, "has no video that can be decoded", ErrorSide::None},
    FailureWords{FailureKind::CodecSetup, languagekeys::kBjmq, "a decoder or encoder could not start",
                 ErrorSide::Input},
    FailureWords{FailureKind::OutputCreate, languagekeys::kBncj, "the output file cannot be created",
                 ErrorSide::Output},
    FailureWords{FailureKind::DiskFull, languagekeys::kCpym, "no space left on the output disk", ErrorSide::Output},
    FailureWords{FailureKind::WriteFailed, languagekeys::kXrsb, "writing the output failed", ErrorSide::Output},
    FailureWords{FailureKind::DecodeFailed, languagekeys::kJmsb, "decoding failed", ErrorSide::Input},
    FailureWords{FailureKind::EncodeFailed, languagekeys::kBmsb, "encoding failed", ErrorSide::Output},
    FailureWords{FailureKind::NoPicture, languagekeys::kWtx, "the video gave no picture", ErrorSide::Input},
    FailureWords{FailureKind::DamagedData, languagekeys::kSjsh, "the file's data is damaged", ErrorSide::None},
    FailureWords{FailureKind::OutputUnreadable, languagekeys::kScbk, "the output does not read to its end",
                 ErrorSide::Output},
    FailureWords{FailureKind::OutputMissingStream, languagekeys::kScqs, "the output has no %1 stream", ErrorSide::None},
    FailureWords{FailureKind::OutputShort, languagekeys::kScdd, "the output is %1 s short", ErrorSide::None},
};

// Why a file cannot be added to the list.
struct RefusalWords {
    ProbeOutcome outcome;
    std::string_view key;
    std::string_view english;
    ErrorSide side;
};

inline constexpr std::array kRefusalWords = {
    RefusalWords{ProbeOutcome::CannotOpen, languagekeys::kBndk, "cannot be opened as a media file", ErrorSide::Opening},
    RefusalWords{ProbeOutcome::NotAFile, languagekeys::kBsgw, "it is not a regular file (a folder, pipe or device)",
                 ErrorSide::None},
    RefusalWords{ProbeOutcome::NoStreamInfo, languagekeys::kLbnd, "its streams cannot be read", ErrorSide::Input},
    RefusalWords{ProbeOutcome::NoVideo, languagekeys::kWsp, "has no video that can be decoded", ErrorSide::None},
    RefusalWords{ProbeOutcome::CopyProtected, languagekeys::kBqbh, "the file is copy-protected", ErrorSide::None},
    RefusalWords{ProbeOutcome::DecoderFailed, languagekeys::kJmqbn, "no decoder can be started for it",
                 ErrorSide::Input},
    RefusalWords{ProbeOutcome::OutOfMemory, languagekeys::kNcbz, "out of memory", ErrorSide::None},
};

// What a converted file lost on the way: the damaged packets skipped (one,
// and %1 of them), and a source that ends early (%1 how far it got, %2 its
// stated length; the second form when it states none).
inline constexpr std::string_view kDamagedOneEnglish = "1 damaged packet was skipped";
inline constexpr std::string_view kDamagedManyEnglish = "%1 damaged packets were skipped";
// Pictures the decoder mended over damage, and packets the source's
// container marked damaged (decoded all the same).
inline constexpr std::string_view kConcealedOneEnglish = "1 damaged picture was concealed";
inline constexpr std::string_view kConcealedManyEnglish = "%1 damaged pictures were concealed";
inline constexpr std::string_view kMarkedOneEnglish = "1 packet was marked damaged in the source";
inline constexpr std::string_view kMarkedManyEnglish = "%1 packets were marked damaged in the source";
inline constexpr std::string_view kEndsEarlyEnglish = "the source ends early, at %1 of %2";
inline constexpr std::string_view kEndsEarlyUnstatedEnglish = "the source ends early, at %1";
// The output could not be given the source's file date.
inline constexpr std::string_view kDateNotKeptEnglish = "the original file date could not be kept";

// Which streams a file copied as the source had them.
inline constexpr std::string_view kVideoCopiedEnglish = "video copied";
inline constexpr std::string_view kAudioCopiedEnglish = "audio copied";
inline constexpr std::string_view kBothCopiedEnglish = "video and audio copied";

// A job paused by a full output disk (the file in work is kept as its
// pieces); before a job, outputs that may not fit (%1 about how much they
// need, %2 how much is free).
inline constexpr std::string_view kDiskFullPausedEnglish = "The output disk is full: free some space and resume";
inline constexpr std::string_view kSpaceShortEnglish =
    "the converted files may not fit on the output disk: they need about %1, %2 free";

// What an FFmpeg error adds to the words above.
struct CauseWords {
    ErrorCause cause;
    std::string_view key;
    std::string_view english;
};

inline constexpr std::array kCauseWords = {
    CauseWords{ErrorCause::DamagedData, languagekeys::kSjsh, "the file's data is damaged"},
    CauseWords{ErrorCause::Incomplete, languagekeys::kWjbwz, "the file is incomplete"},
    CauseWords{ErrorCause::DiskFull, languagekeys::kCpym, "no space left on the output disk"},
    CauseWords{ErrorCause::NoPermission, languagekeys::kMyqx, "permission denied"},
    CauseWords{ErrorCause::Missing, languagekeys::kWjbcz, "the file or folder does not exist"},
    CauseWords{ErrorCause::ReadOnlyDisk, languagekeys::kCpzd, "the disk is read-only"},
    CauseWords{ErrorCause::TooLarge, languagekeys::kWjtd, "the file is too large for its disk"},
    CauseWords{ErrorCause::DiskError, languagekeys::kCpcw, "the disk reported a read or write error"},
    CauseWords{ErrorCause::OutOfMemory, languagekeys::kNcbz, "out of memory"},
    CauseWords{ErrorCause::Unsupported, languagekeys::kBzc, "its format or codec is not supported"},
};

// A reason and its cause together: %1 the reason, %2 the cause.
inline constexpr std::string_view kReasonJoinEnglish = "%1: %2";

// The text of a reason's key: the language file's, or the English words.
using WordLookup = std::function<std::string(std::string_view key, std::string_view english)>;
std::string EnglishWords(std::string_view key, std::string_view english);

// Every key the tables and the join use, each once.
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

// `text` with each "%1" replaced by `value`.
std::string FillPlaceholder(std::string text, std::string_view value);
