# Shared build settings for every target of our own.
add_library(spool_options INTERFACE)
target_compile_options(spool_options INTERFACE -Wall -Wextra)
target_include_directories(spool_options INTERFACE ${PROJECT_SOURCE_DIR})
if(SPOOL_SANITIZE)
  target_compile_options(spool_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=undefined)
  target_link_options(spool_options INTERFACE -fsanitize=address,undefined)
  # Line tables and function names are all a sanitizer's report needs; full debug info (the
  # locals, for a debugger) makes every object file and link of this build much slower.
  option(SPOOL_FULL_DEBUG_INFO "Full debug info in the sanitized build" OFF)
  if(NOT SPOOL_FULL_DEBUG_INFO)
    target_compile_options(spool_options INTERFACE -g1)
  endif()
endif()

if(SPOOL_TSAN)
  # The kernels' per-processor copies are picked by resolvers that the loader runs before the
  # thread sanitizer has started, and an instrumented resolver crashes there: this build keeps
  # the one portable copy of each (SPOOL_BASELINE_VECTORS), which runs the same code on threads.
  target_compile_options(spool_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_compile_definitions(spool_options INTERFACE SPOOL_BASELINE_VECTORS=1)
  target_link_options(spool_options INTERFACE -fsanitize=thread)
endif()

if(SPOOL_FUZZ)
  # Coverage for libFuzzer in every library; the targets link the fuzzer's main themselves.
  # clang 14 cannot emit the function-type check of coroutine frames, so that one check is off.
  target_compile_options(spool_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                 -fno-sanitize=function -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=undefined)
  target_link_options(spool_options INTERFACE -fsanitize=address,undefined)
endif()

find_package(Threads REQUIRED)
find_package(GTest REQUIRED)

# Precompiled headers: the standard library (and GoogleTest, for the tests) parsed once instead
# of in every file. On by default in the sanitized build, whose compile time ./test waits for;
# the other builds compile every file on its own includes, which keeps those includes complete.
# A compiler that cannot use a precompiled header reads the headers themselves, so the result
# is the same either way.
if(SPOOL_SANITIZE AND NOT SPOOL_FUZZ)
  set(spool_pch_default ON)
else()
  set(spool_pch_default OFF)
endif()
option(SPOOL_PCH "Precompile the standard and GoogleTest headers" ${spool_pch_default})
if(SPOOL_PCH)
  # ccache caches a compile that uses a precompiled header only when told the header's macros
  # and time stamps may be ignored (our code uses neither __DATE__ nor __TIME__).
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND NOT CMAKE_CXX_COMPILER_LAUNCHER MATCHES "SLOPPINESS")
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
                                    ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  set(spool_std_headers <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib>
      <cstring> <filesystem> <fstream> <functional> <limits> <map> <memory> <mutex> <optional>
      <random> <set> <span> <sstream> <string> <string_view> <thread> <typeindex> <unordered_map>
      <utility> <vector>)
  file(WRITE ${CMAKE_BINARY_DIR}/spool_pch.cpp "// Compiles the precompiled headers alone.\n")
  add_library(spool_std_pch OBJECT ${CMAKE_BINARY_DIR}/spool_pch.cpp)
  target_link_libraries(spool_std_pch PRIVATE spool_options)
  target_precompile_headers(spool_std_pch PRIVATE ${spool_std_headers})
  add_library(spool_test_pch OBJECT ${CMAKE_BINARY_DIR}/spool_pch.cpp)
  target_link_libraries(spool_test_pch PRIVATE spool_options GTest::gtest GTest::gmock)
  target_compile_definitions(spool_test_pch PRIVATE SPOOL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_precompile_headers(spool_test_pch PRIVATE ${spool_std_headers} <gtest/gtest.h>)
endif()

# Lets `target` use the precompiled headers of `pch` (spool_std_pch or spool_test_pch) where
# they are on. A target compiled with other code-generation flags (another -O) would not match
# them; such a target is left on its own includes.
function(spool_use_pch target pch)
  if(SPOOL_PCH)
    target_precompile_headers(${target} REUSE_FROM ${pch})
  endif()
endfunction()

# Adds every direct or nested folder below DIR that holds a CMakeLists.txt, shallowest first,
# so a new module or test folder needs no edit of a shared file.
function(spool_add_subdirectories dir)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/${dir}
       ${PROJECT_SOURCE_DIR}/${dir}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list ${lists})
    get_filename_component(sub ${list} DIRECTORY)
    # A folder whose parent folder already has a CMakeLists.txt is added by that parent.
    get_filename_component(parent ${sub} DIRECTORY)
    if(parent STREQUAL "" OR NOT EXISTS ${PROJECT_SOURCE_DIR}/${dir}/${parent}/CMakeLists.txt)
      add_subdirectory(${PROJECT_SOURCE_DIR}/${dir}/${sub} ${CMAKE_BINARY_DIR}/${dir}/${sub})
    endif()
  endforeach()
endfunction()

# spool_library(NAME [DEPS lib...]): a static library of every .cpp below the calling folder.
function(spool_library name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC spool_options ${A_DEPS})
    spool_use_pch(${name} spool_std_pch)
  else()
    # A header-only module (or one whose sources are still to come).
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE spool_options ${A_DEPS})
  endif()
endfunction()

# spool_tests(NAME [DEPS lib...]): a GoogleTest executable of every .cpp below the calling folder.
function(spool_tests name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()  # a test folder whose sources are still to come
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE spool_options ${A_DEPS} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE SPOOL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  spool_use_pch(${name} spool_test_pch)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120
                       PROPERTIES ENVIRONMENT "SPOOL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# spool_bench(NAME [DEPS lib...]): a Google Benchmark executable of every .cpp below the folder.
function(spool_bench name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE spool_options ${A_DEPS} benchmark::benchmark_main)
endfunction()
