// The scramble of template and clip audio: byte p of the MP3 data is XOR-ed with key byte p mod 4.
// Applying it twice gives the data back.
#pragma once

#include <cstddef>
#include <cstdint>

// position: where data[0] lies, counted from the first byte of the MP3 data.
void XorWithKey(std::uint8_t* data, std::size_t count, const std::uint8_t key[4], std::int64_t position);
