# Compiler options for our own targets (never for outside code).
set(ORV_WARNINGS -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
    -Wcast-align -Wnull-dereference -Wformat=2)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  list(REMOVE_ITEM ORV_WARNINGS -Wshadow=local)
  list(APPEND ORV_WARNINGS -Wshadow-uncaptured-local)
endif()
if(ORV_WERROR)
  list(APPEND ORV_WARNINGS -Werror)
endif()

# Texts inside the program are GB18030 multibyte strings; the sources are UTF-8.
# Clang only knows UTF-8 as execution character set: its builds (fuzzing, tidy)
# keep UTF-8 literals and say so through ORV_UTF8_LITERALS.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(ORV_CHARSET_OPTIONS -finput-charset=UTF-8 -fexec-charset=GB18030)
else()
  set(ORV_CHARSET_OPTIONS -DORV_UTF8_LITERALS=1)
endif()

# Fuzz builds instrument every library for coverage, not only the fuzz programs.
if(ORV_BUILD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# A sanitizer report names files and lines, which line tables give; full variable info for every
# instrumented source would cost a third of the sanitizer build.
if(ORV_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-g1)
endif()

if(ORV_SANITIZE STREQUAL "thread")
  # g++ 12 reports string-operation overflows and array bounds in the standard library's inlined copies
  # once they are instrumented (false alarms the plain build does not raise).
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds)
  add_link_options(-fsanitize=thread)
elseif(ORV_SANITIZE STREQUAL "address" OR ORV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# orv_target_options(<target>): warnings and text options for one of our targets.
function(orv_target_options target)
  target_compile_options(${target} PRIVATE ${ORV_WARNINGS} ${ORV_CHARSET_OPTIONS})
endfunction()
