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
# In a unity batch every source is an included file, for which g++ warns about a class with a member
# of a file-local type as it would in a header; in a source of its own that is sound.
if(ORV_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND ORV_WARNINGS -Wno-subobject-linkage)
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
if(ORV_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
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
  # g++'s undefined set leaves out a double converted to an int it cannot hold; hostile files reach that.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# orv_target_options(<target>): warnings and text options for one of our targets.
function(orv_target_options target)
  target_compile_options(${target} PRIVATE ${ORV_WARNINGS} ${ORV_CHARSET_OPTIONS})
  orv_unity_batches(${target})
endfunction()

# orv_unity_batches(<target>): with ORV_UNITY_BUILD, the target's sources compile in batches of
# up to ORV_UNITY_BATCH. cmake/unity_groups.py keeps apart sources whose file-local names could
# meet in one batch; a source it cannot place compiles alone, and so does one that sets
# SKIP_UNITY_BUILD_INCLUSION. Sources named by several targets of one folder compile alone too,
# since a source's batch is a property of the source, not of the target.
function(orv_unity_batches target)
  if(NOT ORV_UNITY_BUILD)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(paths)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
    if(path MATCHES "\\.(cpp|cc|cxx|c)$" AND EXISTS ${path})
      get_source_file_property(taken ${path} ORV_UNITY_TARGET)
      if(taken)
        set_source_files_properties(${path} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      else()
        set_source_files_properties(${path} PROPERTIES ORV_UNITY_TARGET ${target})
        list(APPEND paths ${path})
      endif()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  if(NOT paths)
    return()
  endif()
  execute_process(
    COMMAND ${ORV_PYTHON3} -I -S ${CMAKE_SOURCE_DIR}/cmake/unity_groups.py ${ORV_UNITY_BATCH} ${paths}
    OUTPUT_VARIABLE groups RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "unity_groups.py failed for ${target}")
  endif()
  string(REPLACE "\n" ";" groups "${groups}")
  foreach(line IN LISTS groups)
    if(line MATCHES "^([0-9]+) (.*)$")
      set_source_files_properties(${CMAKE_MATCH_2} PROPERTIES UNITY_GROUP "${target}_${CMAKE_MATCH_1}")
    endif()
  endforeach()
endfunction()
