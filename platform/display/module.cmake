# The display shows windows through SDL2, cuts shaped windows on X displays with the X shape
# extension, and saves window images through cairo.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(XSHAPE REQUIRED IMPORTED_TARGET x11 xext)
target_link_libraries(${module_target} PRIVATE PkgConfig::SDL2 PkgConfig::CAIRO PkgConfig::XSHAPE)
