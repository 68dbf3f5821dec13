#pragma once

// Sections and keys of the language files, and the list of every key the
// program reads from them.

#include <array>
#include <string_view>

namespace languagekeys {

inline constexpr std::string_view kApplication = "APPLICATION";
inline constexpr std::string_view kName = "name";
inline constexpr std::string_view kVersion = "version";
inline constexpr std::string_view kUrl = "url";

inline constexpr std::string_view kJiemian = "JIEMIAN";
inline constexpr std::string_view kZysybrj = "zysybrj";  // help link text
inline constexpr std::string_view kYwj = "ywj";          // column 0: source file
inline constexpr std::string_view kSpgs = "spgs";        // column 1: video format
inline constexpr std::string_view kSpcd = "spcd";        // column 2: duration
inline constexpr std::string_view kSpdx = "spdx";        // column 3: frame size
inline constexpr std::string_view kZl = "zl";            // column 5: frame rate
inline constexpr std::string_view kZt = "zt";            // column 6: status
inline constexpr std::string_view kZb = "zb";            // status of a newly added file
inline constexpr std::string_view kYwjyy = "ywjyy";      // "same as source" list entry
inline constexpr std::string_view kSymtwj = "symtwj";    // media-file filter name
inline constexpr std::string_view kSywj = "sywj";        // all-files filter name
inline constexpr std::string_view kDqwj = "dqwj";        // progress dialog: current file label
inline constexpr std::string_view kZgwj = "zgwj";        // progress dialog: whole job label
inline constexpr std::string_view kTz = "tz";            // progress dialog: Stop button and tooltip

inline constexpr std::string_view kTishi = "TISHI";
inline constexpr std::string_view kQxtjsp = "qxtjsp";  // job started with an empty list
inline constexpr std::string_view kMlbcz = "mlbcz";    // output folder does not exist
inline constexpr std::string_view kWj = "wj";          // before the name of a file that is not media
inline constexpr std::string_view kWx = "wx";          // after it
inline constexpr std::string_view kWjwc = "wjwc";      // progress line of the current file
inline constexpr std::string_view kWjwczg = "wjwczg";  // progress line of the job, between the counts
inline constexpr std::string_view kWj1 = "wj1";        // progress line of the job, at the end
inline constexpr std::string_view kWc = "wc";          // status: converted
inline constexpr std::string_view kSb = "sb";          // status: failed
inline constexpr std::string_view kHbsb = "hbsb";      // the job's last file failed
inline constexpr std::string_view kTzl = "tzl";        // status: stopped, partial output kept
inline constexpr std::string_view kSbgs = "sbgs";      // end of job: how many failed (%1 of %2)
inline constexpr std::string_view kBndk = "bndk";      // reason: input cannot be opened
inline constexpr std::string_view kWsp = "wsp";        // reason: no decodable video
inline constexpr std::string_view kBjmq = "bjmq";      // reason: codec cannot start
inline constexpr std::string_view kBncj = "bncj";      // reason: output cannot be created
inline constexpr std::string_view kCpym = "cpym";      // reason: disk full
inline constexpr std::string_view kXrsb = "xrsb";      // reason: write failed
inline constexpr std::string_view kBmsb = "bmsb";      // reason: encoding failed
inline constexpr std::string_view kJmsb = "jmsb";      // reason: decoding failed
inline constexpr std::string_view kWtx = "wtx";        // reason: no picture decoded
inline constexpr std::string_view kScbk = "scbk";      // reason: output unreadable
inline constexpr std::string_view kScqs = "scqs";      // reason: output lacks a stream (%1)
inline constexpr std::string_view kScdd = "scdd";      // reason: output too short (%1 seconds)

inline constexpr std::string_view kHint = "HINT";
inline constexpr std::string_view kTjspwj = "tjspwj";    // tooltip: add files
inline constexpr std::string_view kHbcygwj = "hbcygwj";  // tooltip: start the job
inline constexpr std::string_view kSc = "sc";            // tooltip: remove the selected file

struct LanguageKey {
    std::string_view section;
    std::string_view key;
};

inline constexpr std::array kAllLanguageKeys = {
    LanguageKey{kApplication, kName}, LanguageKey{kApplication, kVersion},
    LanguageKey{kApplication, kUrl},  LanguageKey{kJiemian, kZysybrj},
    LanguageKey{kJiemian, kYwj},      LanguageKey{kJiemian, kSpgs},
    LanguageKey{kJiemian, kSpcd},     LanguageKey{kJiemian, kSpdx},
    LanguageKey{kJiemian, kZl},       LanguageKey{kJiemian, kZt},
    LanguageKey{kJiemian, kZb},       LanguageKey{kJiemian, kYwjyy},
    LanguageKey{kJiemian, kSymtwj},   LanguageKey{kJiemian, kSywj},
    LanguageKey{kJiemian, kDqwj},     LanguageKey{kJiemian, kZgwj},
    LanguageKey{kJiemian, kTz},       LanguageKey{kTishi, kQxtjsp},
    LanguageKey{kTishi, kMlbcz},      LanguageKey{kTishi, kWj},
    LanguageKey{kTishi, kWx},         LanguageKey{kTishi, kWjwc},
    LanguageKey{kTishi, kWjwczg},     LanguageKey{kTishi, kWj1},
    LanguageKey{kTishi, kWc},         LanguageKey{kTishi, kSb},
    LanguageKey{kTishi, kHbsb},       LanguageKey{kTishi, kTzl},
    LanguageKey{kTishi, kSbgs},       LanguageKey{kTishi, kBndk},
    LanguageKey{kTishi, kWsp},        LanguageKey{kTishi, kBjmq},
    LanguageKey{kTishi, kBncj},       LanguageKey{kTishi, kCpym},
    LanguageKey{kTishi, kXrsb},       LanguageKey{kTishi, kJmsb},
    LanguageKey{kTishi, kBmsb},       LanguageKey{kTishi, kWtx},
    LanguageKey{kTishi, kScbk},       LanguageKey{kTishi, kScqs},
    LanguageKey{kTishi, kScdd},       LanguageKey{kHint, kTjspwj},
    LanguageKey{kHint, kHbcygwj},     LanguageKey{kHint, kSc},
};

}  // namespace languagekeys
