# The browser build: the game as WebAssembly with WebGL2, linked to spool.js + spool.wasm (+ the
# content in spool.data) beside our own page, web/index.html. Configured with emcmake:
#   emcmake cmake -S . -B build-web -G Ninja && cmake --build build-web
# Only what the page needs is built: no tests, no benchmarks, no desktop backends. The browser
# is single-threaded, has no SQLite (progress lives in localStorage) and takes touches from the
# page itself.

set(CMAKE_EXECUTABLE_SUFFIX ".js")
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "" FORCE)
endif()
# -O1 compiles about twice as fast as -O2/-O3 and the frame time stays well inside budget; the
# deformation kernels, the hot loop, get -O3 of their own below.
set(CMAKE_CXX_FLAGS_RELEASE "-O1 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O1 -DNDEBUG")

# Header-only Debian packages, seen through a folder of their own so that em++ never searches
# the host's /usr/include (whose C library headers are not the browser's).
set(web_sysinc ${CMAKE_BINARY_DIR}/sysinc)
file(MAKE_DIRECTORY ${web_sysinc})
foreach(dir glm nlohmann)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "web build: /usr/include/${dir} is missing (run scripts/install-deps)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${web_sysinc}/${dir} SYMBOLIC)
endforeach()

set(web_dir ${PROJECT_SOURCE_DIR}/platform/backend/web)
add_library(spool_options INTERFACE)
target_compile_options(spool_options INTERFACE -Wall -Wextra -Wno-deprecated-experimental-coroutine)
target_include_directories(spool_options INTERFACE ${PROJECT_SOURCE_DIR})
# <coroutine> and <epoxy/gl.h> for a libc++ and a GL that spell them differently.
target_include_directories(spool_options SYSTEM INTERFACE ${web_dir}/compat ${web_sysinc} /usr/include/stb
                           ${EMSCRIPTEN_SYSROOT}/include/AL)
target_compile_definitions(spool_options INTERFACE SPOOL_VERSION="${PROJECT_VERSION}")

# Every source the page runs: the engine layer without the desktop backends and the SQLite
# store, the deformers, the game, and the app's host and content.
file(GLOB_RECURSE web_sources CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/platform/*.cpp ${PROJECT_SOURCE_DIR}/mesh-deformation/*.cpp
     ${PROJECT_SOURCE_DIR}/Scripts/*.cpp ${PROJECT_SOURCE_DIR}/app/host/*.cpp
     ${PROJECT_SOURCE_DIR}/app/content/*.cpp ${PROJECT_SOURCE_DIR}/app/edit/*.cpp)
list(FILTER web_sources EXCLUDE REGEX "/platform/backend/(headless|window)/")
# The page skips presenting frames at rest as the window does, with the window's rule.
list(APPEND web_sources ${PROJECT_SOURCE_DIR}/platform/backend/window/PresentSkip.cpp)
# The construction scene's window command is the desktop's; its scene and session the host registers.
list(FILTER web_sources EXCLUDE REGEX "/app/edit/EditCommand\\.cpp$")
list(FILTER web_sources EXCLUDE REGEX "/platform/storage/Sqlite[^/]*\\.cpp$")

# The deformation kernels: wasm SIMD where the compiler offers it, plain scalar code otherwise
# (or when configured with -DSPOOL_WEB_SIMD=OFF, to compare).
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-msimd128 SPOOL_WEB_SIMD_SUPPORTED)
option(SPOOL_WEB_SIMD "Build the deformation kernels with wasm SIMD" ${SPOOL_WEB_SIMD_SUPPORTED})
if(SPOOL_WEB_SIMD AND NOT SPOOL_WEB_SIMD_SUPPORTED)
  message(WARNING "web build: the compiler has no wasm SIMD; the kernels stay scalar")
  set(SPOOL_WEB_SIMD OFF)
endif()
file(GLOB deform_sources ${PROJECT_SOURCE_DIR}/mesh-deformation/*.cpp)
set(deform_flags -O3 -fno-trapping-math -fno-math-errno -ffp-contract=fast)
if(SPOOL_WEB_SIMD)
  list(APPEND deform_flags -msimd128)
endif()
string(JOIN " " deform_flags_text ${deform_flags})
set_source_files_properties(${deform_sources} PROPERTIES COMPILE_FLAGS "${deform_flags_text}")

# The engine and the game in one library; the page and the deformation benchmark link it.
add_library(spool_web_game STATIC ${web_sources})
target_link_libraries(spool_web_game PUBLIC spool_options)

add_executable(spool ${PROJECT_SOURCE_DIR}/web/main.cpp)
target_link_libraries(spool PRIVATE spool_web_game)
target_compile_definitions(spool PRIVATE SPOOL_WEB_SIMD=$<BOOL:${SPOOL_WEB_SIMD}>)
set(web_exports _main _malloc _free _spool_dump _spool_hinge_point _spool_button_point _spool_frame_stats
    _spool_sound_state)
string(JOIN "," web_exports_text ${web_exports})
target_link_options(spool PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXPORTED_FUNCTIONS=${web_exports_text} -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  -sENVIRONMENT=web -sFILESYSTEM=1 -lopenal
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
  "SHELL:--exclude-file ${PROJECT_SOURCE_DIR}/content/fonts/LICENSE.txt")

# The page beside the program.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/index.html
  DEPENDS ${PROJECT_SOURCE_DIR}/web/index.html)
add_custom_target(spool_page ALL DEPENDS ${CMAKE_BINARY_DIR}/index.html)

# The deformation benchmark (not built by default): cmake --build build-web --target spool_deform_bench
add_executable(spool_deform_bench EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/web/bench/DeformSceneBench.cpp)
target_link_libraries(spool_deform_bench PRIVATE spool_web_game)
target_compile_definitions(spool_deform_bench PRIVATE SPOOL_WEB_SIMD=$<BOOL:${SPOOL_WEB_SIMD}>)
target_link_options(spool_deform_bench PRIVATE -sENVIRONMENT=web,node -sALLOW_MEMORY_GROWTH=1)
