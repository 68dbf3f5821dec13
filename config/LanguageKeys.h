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
inline constexpr std::string_view kLocale = "locale";  // Qt's own texts (dialog buttons) in this language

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
inline constexpr std::string_view kWcdk = "wcdk";        // progress dialog: open the folder when finished
inline constexpr std::string_view kSpzl = "spzl";        // column 4: video quality
inline constexpr std::string_view kSzcs = "szcs";        // parameter panel's frame title
inline constexpr std::string_view kBqgs = "bqgs";        // panel label: video format
inline constexpr std::string_view kBqzl = "bqzl";        // panel label: video quality
inline constexpr std::string_view kBqcc = "bqcc";        // panel label: frame size
inline constexpr std::string_view kBqzhl = "bqzhl";      // panel label: frame rate
inline constexpr std::string_view kBqyp = "bqyp";        // panel label: audio quality
inline constexpr std::string_view kBqcyl = "bqcyl";      // panel label: sample rate
inline constexpr std::string_view kBqsc = "bqsc";        // label of the output folder field
inline constexpr std::string_view kAntj = "antj";        // button: add files
inline constexpr std::string_view kAnsc = "ansc";        // button: remove the selected file
inline constexpr std::string_view kAnqbsc = "anqbsc";    // button: remove all files
inline constexpr std::string_view kAnks = "anks";        // button: start the job
inline constexpr std::string_view kAnll = "anll";        // button: choose the output folder
inline constexpr std::string_view kAnmb = "anmb";        // button: open the output folder
inline constexpr std::string_view kTjjd = "tjjd";        // adding line: %1 of %2 decided
inline constexpr std::string_view kTjz = "tjz";          // adding line: before the count is known
inline constexpr std::string_view kQx = "qx";            // adding line: Cancel button
inline constexpr std::string_view kAntz = "antz";        // progress dialog: Stop button, with its mnemonic
inline constexpr std::string_view kZhbt = "zhbt";        // progress dialog: title, the program's name as %1

inline constexpr std::string_view kTishi = "TISHI";
inline constexpr std::string_view kQxtjsp = "qxtjsp";  // job started with an empty list
inline constexpr std::string_view kMlbcz = "mlbcz";    // output folder does not exist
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
inline constexpr std::string_view kLbnd = "lbnd";      // refusal: the streams cannot be read
inline constexpr std::string_view kJmqbn = "jmqbn";    // refusal: no decoder starts
inline constexpr std::string_view kNcbz = "ncbz";      // refusal and cause: out of memory
inline constexpr std::string_view kSjsh = "sjsh";      // cause: damaged data
inline constexpr std::string_view kWjbwz = "wjbwz";    // cause: the file is incomplete
inline constexpr std::string_view kMyqx = "myqx";      // cause: permission denied
inline constexpr std::string_view kWjbcz = "wjbcz";    // cause: file or folder missing
inline constexpr std::string_view kCpzd = "cpzd";      // cause: read-only disk
inline constexpr std::string_view kWjtd = "wjtd";      // cause: file too large for its disk
inline constexpr std::string_view kCpcw = "cpcw";      // cause: disk read or write error
inline constexpr std::string_view kBzc = "bzc";        // cause: format or codec not supported
inline constexpr std::string_view kYyfj = "yyfj";      // a reason (%1) and its cause (%2)
inline constexpr std::string_view kFfxx = "ffxx";      // FFmpeg's own line (%1), below a reason
inline constexpr std::string_view kBntj1 = "bntj1";    // heading: one file cannot be added
inline constexpr std::string_view kBntj = "bntj";      // heading: %1 files cannot be added
inline constexpr std::string_view kHygd = "hygd";      // after a long list: %1 more in the details
inline constexpr std::string_view kTzts = "tzts";      // stopped row: at %1 %, partial output at %2
inline constexpr std::string_view kQxzml = "qxzml";    // job started with an empty output field
inline constexpr std::string_view kBsgw = "bsgw";      // reason: not a regular file
inline constexpr std::string_view kBqbh = "bqbh";      // reason: copy-protected
inline constexpr std::string_view kSjtg1 = "sjtg1";    // warning: one damaged packet skipped
inline constexpr std::string_view kSjtg = "sjtg";      // warning: %1 damaged packets skipped
inline constexpr std::string_view kYtjs = "ytjs";      // warning: the source ends at %1 of %2
inline constexpr std::string_view kYtjs1 = "ytjs1";    // warning: the source ends at %1 (no stated length)
inline constexpr std::string_view kJgwj1 = "jgwj1";    // end of job: one file converted with warnings
inline constexpr std::string_view kJgwj = "jgwj";      // end of job: %1 files converted with warnings
inline constexpr std::string_view kQgxwj = "qgxwj";    // job started with nothing checked
inline constexpr std::string_view kZdwjs = "zdwjs";    // too many files checked (%1 at most, %2 checked)
inline constexpr std::string_view kMlbkx = "mlbkx";    // output folder cannot be written to
inline constexpr std::string_view kKjbz = "kjbz";      // not enough free space for the output
inline constexpr std::string_view kZhsb = "zhsb";      // no frame size chosen
inline constexpr std::string_view kXzml = "xzml";      // folder picker's title
inline constexpr std::string_view kMlwx = "mlwx";      // chosen folder does not exist
inline constexpr std::string_view kWxqx = "wxqx";      // chosen folder cannot be written to
inline constexpr std::string_view kYzlb1 = "yzlb1";    // one file was already in the list
inline constexpr std::string_view kYzlb = "yzlb";      // %1 files were already in the list
inline constexpr std::string_view kLjwdz = "ljwdz";    // help link has no address
inline constexpr std::string_view kLjbndk = "ljbndk";  // no program opens the help address (%1)
inline constexpr std::string_view kMlwxz = "mlwxz";    // no output folder to open
inline constexpr std::string_view kMlbndk = "mlbndk";  // no file manager opens the folder (%1)

inline constexpr std::string_view kHint = "HINT";
inline constexpr std::string_view kTjspwj = "tjspwj";    // tooltip: add files
inline constexpr std::string_view kHbcygwj = "hbcygwj";  // tooltip: start the job
inline constexpr std::string_view kSc = "sc";            // tooltip: remove the selected files
inline constexpr std::string_view kQbsc = "qbsc";        // tooltip: remove all files
inline constexpr std::string_view kTfwj = "tfwj";        // tooltip of the list: drop files here
inline constexpr std::string_view kLlml = "llml";        // tooltip: Browse
inline constexpr std::string_view kDkml = "dkml";        // tooltip: Find Target
inline constexpr std::string_view kTztj = "tztj";        // tooltip: the adding line's Cancel
inline constexpr std::string_view kKjts = "kjts";        // a tooltip (%1) with its shortcut (%2)
inline constexpr std::string_view kKjtj = "kjtj";        // shortcut: add files
inline constexpr std::string_view kKjsc = "kjsc";        // shortcut: remove the selected files
inline constexpr std::string_view kKjqx = "kjqx";        // shortcut: select every row
inline constexpr std::string_view kKjks = "kjks";        // shortcut: start the job
inline constexpr std::string_view kKjbzy = "kjbzy";      // shortcut: help
inline constexpr std::string_view kKjqt = "kjqt";        // shortcut: cancel the adding
inline constexpr std::string_view kKjgx = "kjgx";        // the key that checks the selected rows (Space)

// Names and descriptions that assistive technology (a screen reader) tells.
inline constexpr std::string_view kFuzhu = "FUZHU";
inline constexpr std::string_view kWjlb = "wjlb";      // the file list's name
inline constexpr std::string_view kLbsm = "lbsm";      // the file list's description (keys %1 %2 %3)
inline constexpr std::string_view kQbgx = "qbgx";      // the header check box's name
inline constexpr std::string_view kQbgxsm = "qbgxsm";  // the header check box's description (keys %1 %2)
inline constexpr std::string_view kCkbz = "ckbz";      // the help link's description (key %1)
inline constexpr std::string_view kTjwj = "tjwj";      // the adding line's name
inline constexpr std::string_view kTjsm = "tjsm";      // the adding line's description (key %1)
inline constexpr std::string_view kWjjd = "wjjd";      // progress dialog: the current file's bar
inline constexpr std::string_view kWjjdsm = "wjjdsm";  // its description
inline constexpr std::string_view kZgjd = "zgjd";      // progress dialog: the whole job's bar
inline constexpr std::string_view kZgjdsm = "zgjdsm";  // its description
inline constexpr std::string_view kTzsm = "tzsm";      // progress dialog: the Stop button's description

struct LanguageKey {
    std::string_view section;
    std::string_view key;
};

inline constexpr std::array kAllLanguageKeys = {
    LanguageKey{kApplication, kName}, LanguageKey{kApplication, kVersion},
    LanguageKey{kApplication, kUrl},  LanguageKey{kApplication, kLocale},
    LanguageKey{kJiemian, kZysybrj},  LanguageKey{kJiemian, kYwj},
    LanguageKey{kJiemian, kSpgs},     LanguageKey{kJiemian, kSpcd},
    LanguageKey{kJiemian, kSpdx},     LanguageKey{kJiemian, kZl},
    LanguageKey{kJiemian, kZt},       LanguageKey{kJiemian, kZb},
    LanguageKey{kJiemian, kYwjyy},    LanguageKey{kJiemian, kSymtwj},
    LanguageKey{kJiemian, kSywj},     LanguageKey{kJiemian, kDqwj},
    LanguageKey{kJiemian, kZgwj},     LanguageKey{kJiemian, kTz},
    LanguageKey{kJiemian, kWcdk},     LanguageKey{kJiemian, kSpzl},
    LanguageKey{kJiemian, kSzcs},     LanguageKey{kJiemian, kBqgs},
    LanguageKey{kJiemian, kBqzl},     LanguageKey{kJiemian, kBqcc},
    LanguageKey{kJiemian, kBqzhl},    LanguageKey{kJiemian, kBqyp},
    LanguageKey{kJiemian, kBqcyl},    LanguageKey{kJiemian, kBqsc},
    LanguageKey{kJiemian, kAntj},     LanguageKey{kJiemian, kAnsc},
    LanguageKey{kJiemian, kAnqbsc},   LanguageKey{kJiemian, kAnks},
    LanguageKey{kJiemian, kAnll},     LanguageKey{kJiemian, kAnmb},
    LanguageKey{kJiemian, kTjjd},     LanguageKey{kJiemian, kTjz},
    LanguageKey{kJiemian, kQx},       LanguageKey{kJiemian, kAntz},
    LanguageKey{kJiemian, kZhbt},     LanguageKey{kTishi, kQxtjsp},
    LanguageKey{kTishi, kMlbcz},      LanguageKey{kTishi, kWjwc},
    LanguageKey{kTishi, kWjwczg},     LanguageKey{kTishi, kWj1},
    LanguageKey{kTishi, kWc},         LanguageKey{kTishi, kSb},
    LanguageKey{kTishi, kHbsb},       LanguageKey{kTishi, kTzl},
    LanguageKey{kTishi, kSbgs},       LanguageKey{kTishi, kBndk},
    LanguageKey{kTishi, kWsp},        LanguageKey{kTishi, kBjmq},
    LanguageKey{kTishi, kBncj},       LanguageKey{kTishi, kCpym},
    LanguageKey{kTishi, kXrsb},       LanguageKey{kTishi, kBmsb},
    LanguageKey{kTishi, kJmsb},       LanguageKey{kTishi, kWtx},
    LanguageKey{kTishi, kScbk},       LanguageKey{kTishi, kScqs},
    LanguageKey{kTishi, kScdd},       LanguageKey{kTishi, kQgxwj},
    LanguageKey{kTishi, kZdwjs},      LanguageKey{kTishi, kMlbkx},
    LanguageKey{kTishi, kKjbz},       LanguageKey{kTishi, kZhsb},
    LanguageKey{kTishi, kXzml},       LanguageKey{kTishi, kMlwx},
    LanguageKey{kTishi, kWxqx},       LanguageKey{kTishi, kYzlb1},
    LanguageKey{kTishi, kYzlb},       LanguageKey{kTishi, kLjwdz},
    LanguageKey{kTishi, kLjbndk},     LanguageKey{kTishi, kMlwxz},
    LanguageKey{kTishi, kMlbndk},     LanguageKey{kTishi, kLbnd},
    LanguageKey{kTishi, kJmqbn},      LanguageKey{kTishi, kNcbz},
    LanguageKey{kTishi, kSjsh},       LanguageKey{kTishi, kWjbwz},
    LanguageKey{kTishi, kMyqx},       LanguageKey{kTishi, kWjbcz},
    LanguageKey{kTishi, kCpzd},       LanguageKey{kTishi, kWjtd},
    LanguageKey{kTishi, kCpcw},       LanguageKey{kTishi, kBzc},
    LanguageKey{kTishi, kYyfj},       LanguageKey{kTishi, kFfxx},
    LanguageKey{kTishi, kBntj1},      LanguageKey{kTishi, kBntj},
    LanguageKey{kTishi, kHygd},       LanguageKey{kTishi, kTzts},
    LanguageKey{kTishi, kQxzml},      LanguageKey{kTishi, kBsgw},
    LanguageKey{kTishi, kBqbh},       LanguageKey{kTishi, kSjtg1},
    LanguageKey{kTishi, kSjtg},       LanguageKey{kTishi, kYtjs},
    LanguageKey{kTishi, kYtjs1},      LanguageKey{kTishi, kJgwj1},
    LanguageKey{kTishi, kJgwj},       LanguageKey{kHint, kTjspwj},
    LanguageKey{kHint, kHbcygwj},     LanguageKey{kHint, kSc},
    LanguageKey{kHint, kQbsc},        LanguageKey{kHint, kTfwj},
    LanguageKey{kHint, kLlml},        LanguageKey{kHint, kDkml},
    LanguageKey{kHint, kTztj},        LanguageKey{kHint, kKjts},
    LanguageKey{kHint, kKjtj},        LanguageKey{kHint, kKjsc},
    LanguageKey{kHint, kKjqx},        LanguageKey{kHint, kKjks},
    LanguageKey{kHint, kKjbzy},       LanguageKey{kHint, kKjqt},
    LanguageKey{kHint, kKjgx},        LanguageKey{kFuzhu, kWjlb},
    LanguageKey{kFuzhu, kLbsm},       LanguageKey{kFuzhu, kQbgx},
    LanguageKey{kFuzhu, kQbgxsm},     LanguageKey{kFuzhu, kCkbz},
    LanguageKey{kFuzhu, kTjwj},       LanguageKey{kFuzhu, kTjsm},
    LanguageKey{kFuzhu, kWjjd},       LanguageKey{kFuzhu, kWjjdsm},
    LanguageKey{kFuzhu, kZgjd},       LanguageKey{kFuzhu, kZgjdsm},
    LanguageKey{kFuzhu, kTzsm},
};

}  // namespace languagekeys
