// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Numbers taken one after the other from a fuzzer's bytes, little-endian;
// once the bytes run out every number is 0. Small and plain, so the same
// harnesses also build without clang to replay kept inputs in the suite.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    template <typename T>
    T Take()
    {
        static_assert(std::is_integral_v<T>);
        using Unsigned = std::make_unsigned_t<T>;
        Unsigned value = 0;
        for (std::size_t i = 0; i < sizeof(T) && used_ < size_; ++i, ++used_) {
            value = static_cast<Unsigned>(value | (static_cast<Unsigned>(data_[used_]) << (8 * i)));
        }
        T result{};
        std::memcpy(&result, &value, sizeof result);
        return result;
    }

    // A number in [low, high].
    template <typename T>
    T TakeInRange(T low, T high)
    {
        static_assert(std::is_integral_v<T>);
        const auto span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
        // Only as many bytes as the span needs, so small choices stay one byte.
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64 && (span >> shift) != 0 && used_ < size_; shift += 8, ++used_) {
            value |= static_cast<std::uint64_t>(data_[used_]) << shift;
        }
        if (span != std::numeric_limits<std::uint64_t>::max()) {
            value %= span + 1;
        }
        return static_cast<T>(static_cast<std::uint64_t>(low) + value);
    }

    bool TakeBool() { return (Take<std::uint8_t>() & 1) != 0; }

    std::size_t remaining() const { return size_ - used_; }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t used_ = 0;
};
