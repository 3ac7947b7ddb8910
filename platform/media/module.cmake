# Wave devices play and record through SDL2's audio (dummy driver for tests); the mixer reads and
# sets the cards' recording controls through ALSA's simple mixer.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
target_link_libraries(${module_target} PRIVATE PkgConfig::SDL2 PkgConfig::ALSA)
