# Wave devices play and record through SDL2's audio (dummy driver for tests).
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
target_link_libraries(platform PRIVATE PkgConfig::SDL2)
