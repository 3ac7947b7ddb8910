# Helpers that give every target of the project the same shape.

# orv_add_library(<name> STATIC|SHARED|OBJECT SOURCES ... [LIBS ...])
function(orv_add_library name kind)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} ${kind} ${A_SOURCES})
  orv_target_options(${name})
  if(A_LIBS)
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  endif()
endfunction()

# orv_add_executable(<name> SOURCES ... [LIBS ...]): lands in the program folder.
function(orv_add_executable name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  orv_target_options(${name})
  if(A_LIBS)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
  endif()
endfunction()

# orv_test_code_options(<target>): a test's own code is optimized less than the product it tests.
# The product's sources keep the build type's level, so the tests still run what ships; a test
# source at -O1 compiles about a fifth faster than at -O2. The sanitizer trees keep their own level.
function(orv_test_code_options target)
  if(ORV_TEST_OPT_LEVEL AND NOT ORV_SANITIZE AND CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release)$")
    target_compile_options(${target} PRIVATE ${ORV_TEST_OPT_LEVEL})
    # g++ 12 below -O2 takes a std::optional's engaged member for maybe uninitialized (a false alarm
    # the -O2 build of the same code still checks), so the warning is off there.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
  endif()
endfunction()

# orv_add_gtest(<name> SOURCES ... [LIBS ...] [LABELS ...] [COST <n>])
# Test programs live in build/tests, apart from the program folder; each case is a CTest test.
function(orv_add_gtest name)
  cmake_parse_arguments(A "" "COST" "SOURCES;LIBS;LABELS" ${ARGN})
  # Support sources that several programs name are compiled once, into a library of their own.
  set(support_libs)
  foreach(source IN LISTS A_SOURCES)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${path})
    foreach(lib IN LISTS ORV_TEST_SUPPORT_LIBS)
      if(path IN_LIST ORV_TEST_SUPPORT_${lib})
        list(REMOVE_ITEM A_SOURCES ${source})
        list(APPEND support_libs ${lib})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES support_libs)
  add_executable(${name} ${A_SOURCES})
  orv_target_options(${name})
  # Line tables are enough to find a failure in a test's own code; full variable info for every
  # test source costs a third of their compile time.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    target_compile_options(${name} PRIVATE -g1)
  endif()
  orv_test_code_options(${name})
  target_link_libraries(${name} PRIVATE ${support_libs} ${A_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    ORV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ORV_BIN_DIR="${ORV_BIN_DIR}"
    ORV_TESTDATA_DIR="${CMAKE_SOURCE_DIR}/../shared/testdata")
  # Test discovery cannot pass a list as one property value, so several labels
  # become one ("platform-user"); ctest -L matches a regular expression, so -L user still finds it.
  string(JOIN "-" labels ${A_LABELS})
  # Instrumented builds run several times slower: the long end-to-end tests need more than 300 s.
  set(timeout 300)
  if(ORV_SANITIZE)
    set(timeout 900)
  endif()
  # CTest starts the costliest tests first; before a tree has run once it only knows a COST given
  # here, and a long test started last runs alone while the other cores idle.
  set(cost 0)
  if(A_COST)
    set(cost ${A_COST})
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${labels}" TIMEOUT ${timeout} COST ${cost})
endfunction()

# orv_add_bench(<name> SOURCES ... [LIBS ...])
function(orv_add_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  orv_target_options(${name})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_compile_definitions(${name} PRIVATE
    ORV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ORV_BIN_DIR="${ORV_BIN_DIR}"
    ORV_TESTDATA_DIR="${CMAKE_SOURCE_DIR}/../shared/testdata")
endfunction()

# orv_add_fuzzer(<name> SOURCES ... [LIBS ...] [CORPUS folders...]): libFuzzer target (clang).
# Every target carries the leak suppressions of scripts/lsan.supp as its default. Built with g++,
# the target is a plain program that feeds each file of its seed corpus (the CORPUS folders, under
# the target's folder of fuzz/; by default its corpus/) to the entry point once, and a CTest test
# runs it over them.
function(orv_add_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;CORPUS" ${ARGN})
  set(supp ${CMAKE_BINARY_DIR}/fuzz/FuzzLeakSuppressions.cpp)
  file(READ ${CMAKE_SOURCE_DIR}/scripts/lsan.supp ORV_LSAN_SUPPRESSIONS)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/FuzzLeakSuppressions.cpp.in ${supp} @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scripts/lsan.supp)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(${name} ${A_SOURCES} ${supp})
    orv_target_options(${name})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined,float-cast-overflow)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined,float-cast-overflow)
  else()
    add_executable(${name} ${A_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/CorpusRunner.cpp)
    orv_target_options(${name})
    set(corpus)
    if(A_CORPUS)
      foreach(dir IN LISTS A_CORPUS)
        list(APPEND corpus ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
      endforeach()
    elseif(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/corpus)
      set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus)
    endif()
    # A target compiles product sources beside its own, which were never meant to share a batch.
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
    add_test(NAME fuzz_corpus_${name} COMMAND ${name} ${corpus})
    set_tests_properties(fuzz_corpus_${name} PROPERTIES LABELS fuzzcorpus TIMEOUT 1200)
  endif()
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

# orv_folder_library(<name> [EXCLUDE files...] [LIBS ...]): a static library of every
# source in the current folder, so that work in one folder needs no edits here.
function(orv_folder_library name)
  cmake_parse_arguments(A "" "" "EXCLUDE;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(f IN LISTS A_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  orv_add_library(${name} STATIC SOURCES ${sources} LIBS platform ${A_LIBS})
endfunction()

# orv_loopback_only(<target>): the target's network reaches this machine only. The guard's look-up and
# connect are exported from the program, so that libcurl calls them in place of the C library's.
function(orv_loopback_only target)
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/platform_inet/LoopbackOnly.cpp)
  target_link_options(${target} PRIVATE
    -Wl,--export-dynamic-symbol=getaddrinfo -Wl,--export-dynamic-symbol=connect)
endfunction()
