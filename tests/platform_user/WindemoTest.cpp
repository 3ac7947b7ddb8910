// The demo program runs headless and saves what it shows.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(Windemo, HeadlessRunSavesAPngWithTheChildColour) {
  std::string exe = std::string(ORV_BIN_DIR) + "/windemo";
  if (!std::filesystem::exists(exe)) GTEST_SKIP() << "windemo not built";
  std::string png = std::string(ORV_BIN_DIR) + "/../test-artifacts/windemo.png";
  std::filesystem::remove(png);
  std::string cmd = "SDL_VIDEODRIVER=offscreen '" + exe + "' --headless --png '" + png + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  ASSERT_TRUE(std::filesystem::exists(png));
  cairo_surface_t* img = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(img), CAIRO_STATUS_SUCCESS);
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(img));
  int stride = cairo_image_surface_get_stride(img) / 4;
  int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
  int childPixels = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (data[y * stride + x] == 0xFF2060C0u) ++childPixels;  // the child's colour, opaque
  EXPECT_GT(childPixels, 1000);
  cairo_surface_destroy(img);
}

}  // namespace
