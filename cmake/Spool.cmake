# Shared build settings for every target of our own.
add_library(spool_options INTERFACE)
target_compile_options(spool_options INTERFACE -Wall -Wextra)
target_include_directories(spool_options INTERFACE ${PROJECT_SOURCE_DIR})
if(SPOOL_SANITIZE)
  target_compile_options(spool_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=undefined)
  target_link_options(spool_options INTERFACE -fsanitize=address,undefined)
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
