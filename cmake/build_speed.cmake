# Build speed settings. They live here rather than in scripts/build so that an IDE
# build or a bare `ninja` in any build folder gets the same cache hits and link times.

option(TAVRUNE_UNITY_BUILD "Compile each target in unity batches (turn off to debug a single file's includes)" ON)
option(TAVRUNE_DEBUG_INFO "Emit full debug information (-g); off keeps objects small and compiles fast" OFF)
option(TAVRUNE_FAST_LINKER "Link with mold or lld when one is installed" ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

# Debug information: the suite and CI never read it, and it is the largest part of every
# object file, the cache and the link. Developers switch it on with TAVRUNE_DEBUG_INFO.
foreach(config DEBUG RELEASE RELWITHDEBINFO MINSIZEREL)
  string(REGEX REPLACE "(^| )-g[0-9]*( |$)" " " CMAKE_CXX_FLAGS_${config} "${CMAKE_CXX_FLAGS_${config}}")
endforeach()
if(TAVRUNE_DEBUG_INFO)
  add_compile_options(-g)
endif()

# The client ships at -O2, the optimisation level distributions build with; -O3 cost
# a tenth more compile time for no gain a user could notice in a program that spends
# its time in Qt. The libraries the tests link keep that level, so the suite checks
# the code that ships.
string(REGEX REPLACE "-O3" "-O2" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")

# Test code (cases, fixtures, the stand-in service) is compiled without optimisation
# and in larger unity batches. Most of a test unit's time went to what every batch
# compiles again: the Qt, GoogleTest and QCoro headers and the inline code they and
# our headers instantiate. Measured on 32 test files (CPU seconds): 106 at -O1 in
# batches of 8, 85 at -O0, 47 at -O0 in one batch of 32; the suite runs in the
# client's code and Qt, so it takes no longer.
set(TAVRUNE_TEST_UNITY_BATCH_SIZE 32 CACHE STRING "Sources per unity batch in test code")
function(tavrune_test_code target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O0>)
  set_property(TARGET ${target} PROPERTY UNITY_BUILD_BATCH_SIZE ${TAVRUNE_TEST_UNITY_BATCH_SIZE})
endfunction()

# ccache: the cache folder sits outside the checkout; paths under the source root are
# rewritten relative to it and the working directory is not hashed, so a second clone
# of the same commit in another folder hits the cache for every unit.
# __FILE__ (every test assertion expands it) names the file relative to the checkout,
# else each clone's absolute path makes every test unit miss the cache.
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  if(DEFINED ENV{CCACHE_DIR})
    set(tavrune_ccache_dir "$ENV{CCACHE_DIR}")
  else()
    set(tavrune_ccache_dir "$ENV{HOME}/.cache/tavrune-ccache")
  endif()
  set(CMAKE_CXX_COMPILER_LAUNCHER
    ${CMAKE_COMMAND} -E env
    "CCACHE_DIR=${tavrune_ccache_dir}"
    "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}"
    "CCACHE_NOHASHDIR=1"
    "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
    ${CCACHE_PROGRAM})
endif()

if(TAVRUNE_FAST_LINKER)
  foreach(linker mold lld)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -fuse-ld=${linker} -Wl,--version
      OUTPUT_VARIABLE tavrune_linker_version ERROR_QUIET RESULT_VARIABLE tavrune_linker_result)
    if(tavrune_linker_result EQUAL 0)
      add_link_options(-fuse-ld=${linker})
      message(STATUS "Linking with ${linker}")
      break()
    endif()
  endforeach()
endif()

# Unity batches of 16 sources in the client's libraries: a clean build parses the Qt
# headers (1.5 s for <QString> alone) and compiles the inline code they instantiate
# once per batch, so batches of 16 took a fifth to a quarter less CPU than batches of
# 8, where one changed file recompiles a batch of 16 (about 12 s against 8 s).
# (A setting of its own, so build folders that cached the old CMake one take it too.)
set(TAVRUNE_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch in the client's code")
set(CMAKE_UNITY_BUILD ${TAVRUNE_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${TAVRUNE_UNITY_BATCH_SIZE})

# Off by default: a precompiled header embeds the absolute paths of its clone, and GCC
# does not write the same file twice from the same input, so every unit that uses one
# misses the cache in a second clone unless the header itself came from the cache;
# with unity batches it buys little (measured on 32 test files at -O0 in one batch:
# 44 s of CPU with one, 47 s without).
option(TAVRUNE_PCH "Precompile the common Qt headers per target" OFF)
function(tavrune_precompile target header)
  if(TAVRUNE_PCH)
    target_precompile_headers(${target} PRIVATE ${header})
  endif()
endfunction()

# In a unity batch every source is an included file, so GCC warns about each test
# fixture in an anonymous namespace as if it sat in a header.
if(TAVRUNE_UNITY_BUILD)
  add_compile_options(-Wno-subobject-linkage)
endif()
