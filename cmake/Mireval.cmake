# Build helpers shared by every folder of the project.

set(MIREVAL_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
set(MIREVAL_DRAWINGS_DIR ${CMAKE_SOURCE_DIR}/../shared/drawings)
file(MAKE_DIRECTORY ${MIREVAL_BIN_DIR})

set(MIREVAL_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# Compile caching where the machine has ccache. Paths are made relative to the source tree and
# the working folder is left out of the key, so clones and work trees share one cache.
find_program(MIREVAL_CCACHE ccache)
if(MIREVAL_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
               ${MIREVAL_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

if(MIREVAL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(MIREVAL_FUZZ)
  # Every object is instrumented for coverage; only fuzz targets link the driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds each listed folder that has a CMakeLists.txt; the others are passed over.
function(mireval_add_folders)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# mireval_library(NAME [DEPS lib...] [PUBLIC_LIBS lib...])
# A static library made of every .cpp of the calling folder (tests/ excluded).
# Its tests/ folder, when present, becomes one GoogleTest program.
function(mireval_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${MIREVAL_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(MIREVAL_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    mireval_tests(${name}_tests DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests DEPS ${name})
  endif()
endfunction()

# mireval_tests(NAME DIR folder DEPS lib...)
# One GoogleTest program from every .cpp of DIR, registered with CTest.
function(mireval_tests name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${MIREVAL_WARNINGS})
  target_compile_definitions(${name} PRIVATE
    MIREVAL_DRAWINGS_DIR="${MIREVAL_DRAWINGS_DIR}"
    MIREVAL_TEST_DATA_DIR="${ARG_DIR}/data"
    MIREVAL_BIN_DIR="${MIREVAL_BIN_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  if(TARGET init_data)
    add_dependencies(${name} init_data)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "MIREVAL_DATA_DIR=${MIREVAL_BIN_DIR};MIREVAL_BIN_DIR=${MIREVAL_BIN_DIR}")
endfunction()

# mireval_program(NAME SOURCES src... DEPS lib...)
# A program placed in <build>/bin.
function(mireval_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${MIREVAL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${MIREVAL_BIN_DIR})
endfunction()

# mireval_fuzzer(NAME SOURCES src... DEPS lib... [SEEDS dir...])
# A libFuzzer target, built only with MIREVAL_FUZZ (clang). Seed folders (absolute, or
# relative to the calling folder) are listed for the smoke run, which never writes into them.
function(mireval_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SEEDS" ${ARGN})
  if(NOT MIREVAL_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set(seed_lines "")
  foreach(dir IN LISTS ARG_SEEDS)
    cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    string(APPEND seed_lines "${dir}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz-seeds/${name} "${seed_lines}")
endfunction()
