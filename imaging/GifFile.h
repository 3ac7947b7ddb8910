// GIF pictures in memory: the first image of the file on its logical screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct GifPicture {
  int width = 0;
  int height = 0;
  // Top-down rows of 0xAARRGGBB, alpha premultiplied: the transparent colour and the parts of
  // the screen that the image does not cover are 0.
  std::vector<std::uint32_t> pixels;
  bool transparent = false;  // some pixel is transparent
};

// False for anything that is not a whole, sane GIF image.
bool DecodeGifMemory(const std::uint8_t* data, std::size_t length, GifPicture* picture);
