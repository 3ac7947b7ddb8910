// The header put before a header-less JPEG frame: the example tables of the JPEG standard.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr std::size_t kJpegFrameHeaderSize = 607;
constexpr std::size_t kJpegFrameHeightOffset = 579;
constexpr std::size_t kJpegFrameWidthOffset = 581;

std::array<std::uint8_t, kJpegFrameHeaderSize> BuildJpegFrameHeader();
