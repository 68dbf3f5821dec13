// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The language files' sections, and the keys that code names outside the
// table of texts in LanguageTexts.cpp: the reason tables' keys
// (ReasonWords.h) and the locale. Every other key is written once, in that
// table.

#include <string_view>

namespace languagekeys {

inline constexpr std::string_view kApplication = "APPLICATION";
inline constexpr std::string_view kJiemian = "JIEMIAN";
inline constexpr std::string_view kTishi = "TISHI";
inline constexpr std::string_view kHint = "HINT";
// Names and descriptions that assistive technology (a screen reader) tells.
inline constexpr std::string_view kFuzhu = "FUZHU";

// [APPLICATION]
inline constexpr std::string_view kLocale = "locale";  // Qt's own texts (dialog buttons) in this language

// [TISHI]: the words of failures, refusals, their causes and warnings.
inline constexpr std::string_view kBndk = "bndk";    // reason: input cannot be opened
inline constexpr std::string_view kWsp = "wsp";      // reason: no decodable video
inline constexpr std::string_view kBjmq = "bjmq";    // reason: codec cannot start
inline constexpr std::string_view kBncj = "bncj";    // reason: output cannot be created
inline constexpr std::string_view kCpym = "cpym";    // reason: disk full
inline constexpr std::string_view kXrsb = "xrsb";    // reason: write failed
inline constexpr std::string_view kBmsb = "bmsb";    // reason: encoding failed
inline constexpr std::string_view kJmsb = "jmsb";    // reason: decoding failed
inline constexpr std::string_view kWtx = "wtx";      // reason: no picture decoded
inline constexpr std::string_view kScbk = "scbk";    // reason: output unreadable
inline constexpr std::string_view kScqs = "scqs";    // reason: output lacks a stream (%1)
inline constexpr std::string_view kScdd = "scdd";    // reason: output too short (%1 seconds)
inline constexpr std::string_view kBsgw = "bsgw";    // reason: not a regular file
inline constexpr std::string_view kBqbh = "bqbh";    // reason: copy-protected
inline constexpr std::string_view kLbnd = "lbnd";    // refusal: the streams cannot be read
inline constexpr std::string_view kJmqbn = "jmqbn";  // refusal: no decoder starts
inline constexpr std::string_view kNcbz = "ncbz";    // refusal and cause: out of memory
inline constexpr std::string_view kSjsh = "sjsh";    // cause: damaged data
inline constexpr std::string_view kWjbwz = "wjbwz";  // cause: the file is incomplete
inline constexpr std::string_view kMyqx = "myqx";    // cause: permission denied
inline constexpr std::string_view kWjbcz = "wjbcz";  // cause: file or folder missing
inline constexpr std::string_view kCpzd = "cpzd";    // cause: read-only disk
inline constexpr std::string_view kWjtd = "wjtd";    // cause: file too large for its disk
inline constexpr std::string_view kCpcw = "cpcw";    // cause: disk read or write error
inline constexpr std::string_view kBzc = "bzc";      // cause: format or codec not supported
inline constexpr std::string_view kYyfj = "yyfj";    // a reason (%1) and its cause (%2)
inline constexpr std::string_view kSjtg1 = "sjtg1";  // warning: one damaged packet skipped
inline constexpr std::string_view kSjtg = "sjtg";    // warning: %1 damaged packets skipped
inline constexpr std::string_view kHmxf1 = "hmxf1";  // warning: one damaged picture concealed
inline constexpr std::string_view kHmxf = "hmxf";    // warning: %1 damaged pictures concealed
inline constexpr std::string_view kBjsh1 = "bjsh1";  // warning: the source marked one packet damaged
inline constexpr std::string_view kBjsh = "bjsh";    // warning: the source marked %1 packets damaged
inline constexpr std::string_view kYtjs = "ytjs";    // warning: the source ends at %1 of %2
inline constexpr std::string_view kYtjs1 = "ytjs1";  // warning: the source ends at %1 (no stated length)
inline constexpr std::string_view kRqwbl = "rqwbl";  // warning: the source's file date was not kept
inline constexpr std::string_view kFzsp = "fzsp";    // copied: the video
inline constexpr std::string_view kFzyp = "fzyp";    // copied: the audio
inline constexpr std::string_view kFzqb = "fzqb";    // copied: the video and the audio

// A text's place in a language file.
struct LanguageKey {
    std::string_view section;
    std::string_view key;
};

}  // namespace languagekeys
