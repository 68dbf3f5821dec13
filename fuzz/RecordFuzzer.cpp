// SPDX-License-Identifier: GPL-2.0-or-later
// The bytes as a job's record from the state folder: read as the next start
// reads it; a record that reads is written again and must read back the
// same, and continuing it must only name files the record holds.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/job/JobRecord.h"
#include "fuzz/Require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<JobRecord> record = ParseJobRecord(text);
    if (!record) {
        return 0;
    }
    const std::string written = FormatJobRecord(*record);
    const std::optional<JobRecord> again = ParseJobRecord(written);
    Require(again.has_value() && FormatJobRecord(*again) == written);
    const ContinuedJob continued = ContinueRecord(*record);
    Require(continued.job.files.size() == continued.recordIndex.size());
    for (const int index : continued.recordIndex) {
        Require(index >= 0 && static_cast<std::size_t>(index) < record->files.size());
    }
    return 0;
}
