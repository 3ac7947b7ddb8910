// GIF pictures in memory: the first image of the file on its logical screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct GifPicture {
  int width = 0;
  int height = 0;
  // Top-down rows of 0xAARRGGBB, alpha premultiplied: the transparent colour and the parts of
  // the screen that the image does not cover are 0.
  std::vector<std::uint32_t> pixels;
  bool transparent = false;  // some pixel is transparent
};

// Asked for the screen's pixels (width x height words, zero, rows top-down and `stride` words
// apart) once every row of the image has arrived; null refuses the picture.
using GifScreenPixels = std::function<std::uint32_t*(int width, int height, std::size_t* stride)>;

// False for anything that is not a whole, sane GIF image. The image's rows are kept as colour
// indices as they arrive, so a file that states a large picture and ends early costs only the rows
// it held; the screen is painted from them at the end.
bool DecodeGifMemory(const std::uint8_t* data, std::size_t length, const GifScreenPixels& screen,
                     bool* transparent);
bool DecodeGifMemory(const std::uint8_t* data, std::size_t length, GifPicture* picture);
