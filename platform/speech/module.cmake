# The voice speaks with espeak-ng; its samples are converted to the output rate with libsoxr.
pkg_check_modules(ESPEAKNG REQUIRED IMPORTED_TARGET espeak-ng)
pkg_check_modules(SOXR REQUIRED IMPORTED_TARGET soxr)
target_link_libraries(${module_target} PRIVATE PkgConfig::ESPEAKNG PkgConfig::SOXR)
