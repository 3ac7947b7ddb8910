# The display shows windows through SDL2 and saves window images through cairo.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(platform PRIVATE PkgConfig::SDL2 PkgConfig::CAIRO)
