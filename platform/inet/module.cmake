# HTTP and HTTPS through libcurl.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(${module_target} PRIVATE PkgConfig::CURL)
