# Build helpers shared by every folder of the project.

set(MIREVAL_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
# The real drawings the tests and the fuzz seeds read: shared/drawings beside the clone. Only
# a test or fuzz configuration looks there (mireval_require_drawings). The configuration check
# of the gate points it at an empty folder.
if(NOT DEFINED MIREVAL_DRAWINGS_DIR)
  cmake_path(SET MIREVAL_DRAWINGS_DIR NORMALIZE ${CMAKE_SOURCE_DIR}/../shared/drawings)
endif()
file(MAKE_DIRECTORY ${MIREVAL_BIN_DIR})

set(MIREVAL_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# Compile caching where the machine has ccache. Paths inside the source tree are hashed relative
# to it (the build folders live inside it, and every compile runs in its build folder), the
# folder a compile runs in is not hashed, and the debug information names the tree as ".": a
# clone of the project in another folder (a second checkout, CI's fresh clone) compiles the same
# commands and reuses what the first one compiled. Objects compiled with the test programs'
# precompiled header are cached only with the sloppiness below (the header's own contents are
# still part of the key).
find_program(MIREVAL_CCACHE ccache)
if(MIREVAL_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(launcher ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
               CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${MIREVAL_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.)
# Every library is static and linked into programs: none of their functions can be replaced
# by another object at run time, so the compiler may inline and fold them across a file even
# though they are compiled as position-independent code.
add_compile_options(-fno-semantic-interposition)

# The sanitizer builds link about a hundred programs of 150-200 MB each, and a machine's free
# disk is not much more than that. Position-dependent programs carry no dynamic relocations
# (a quarter of each, mostly for the sanitizers' own tables) and compressed line tables take
# a third of their room.
set(MIREVAL_SMALL_PROGRAMS -no-pie -Wl,--compress-debug-sections=zlib)

if(MIREVAL_SANITIZE)
  # Line tables (-g1) are all a sanitizer report needs (functions, files, lines, inlined
  # frames); full debug information took about two fifths of this build's compile time.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -g1)
  add_link_options(-fsanitize=address,undefined ${MIREVAL_SMALL_PROGRAMS})
endif()

if(MIREVAL_FUZZ)
  # Every object is instrumented for coverage; only fuzz targets link the driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined ${MIREVAL_SMALL_PROGRAMS})
endif()

# Adds each listed folder that has a CMakeLists.txt; the others are passed over.
function(mireval_add_folders)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# mireval_allow_pmf_conversions(file...)
# The calling folder's files read whether a class overrides a virtual function through GCC's
# conversion of a bound member function (kit/db/core's object/base_function.h); GCC reports
# every instantiation of that conversion, which is meant there, so its warning is off for them.
function(mireval_allow_pmf_conversions)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS -Wno-pmf-conversions)
  endif()
endfunction()

# mireval_library(NAME [DEPS lib...] [TEST_DEPS lib...] [ROOMS folder...])
# A static library made of every .cpp of the calling folder and of its ROOMS sub-folders
# (tests/ excluded). Its tests/ folder, when present, becomes one GoogleTest program, linked
# with the library and TEST_DEPS (libraries the tests use besides it, which may come from later
# folders).
function(mireval_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS;ROOMS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(room IN LISTS ARG_ROOMS)
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${room}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${MIREVAL_WARNINGS})
  cmake_path(SET kit_root NORMALIZE ${CMAKE_SOURCE_DIR}/kit)
  cmake_path(IS_PREFIX kit_root ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE in_kit)
  if(in_kit)
    target_compile_options(${name} PRIVATE ${MIREVAL_KIT_CODE_COMPILE})
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(MIREVAL_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    mireval_tests(${name}_tests DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests DEPS ${name} ${ARG_TEST_DEPS})
  endif()
endfunction()

# The compile options of every test program (and of the precompiled header they share).
function(mireval_test_compile_options target)
  target_compile_options(${target} PRIVATE ${MIREVAL_WARNINGS})
  if(MIREVAL_TEST_UNITY_BATCH GREATER 1 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Batched, a source's fixtures (in its anonymous namespace) look to gcc like a header's.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(MIREVAL_SANITIZE)
    # Test sources are most of the sanitizer build's compile time and little of its run time:
    # -O1 compiles them about a third faster; the libraries under test keep their -O2.
    target_compile_options(${target} PRIVATE -O1)
  endif()
endfunction()

# Test sources spend most of their compile time on GoogleTest: parsing it and generating
# (under the sanitizers, instrumenting) the same inline code again in every object.
# MIREVAL_TEST_UNITY_BATCH sources of a test program are compiled as one object, and
# every test object starts from one precompiled header of GoogleTest and the standard
# headers (cmake/test_pch.h), built once by mireval_test_pch.
set(MIREVAL_TEST_UNITY_BATCH 6 CACHE STRING "Test sources compiled together as one object (1: each alone)")
option(MIREVAL_TEST_PCH "Compile test programs with a shared precompiled header" ON)

function(mireval_fast_test_build target)
  if(MIREVAL_TEST_PCH)
    target_precompile_headers(${target} REUSE_FROM mireval_test_pch)
  endif()
endfunction()

# The sources of a test program as compiled: batches of MIREVAL_TEST_UNITY_BATCH sources, each
# a generated file that includes its sources by their path in the source tree (found through
# the source folder on the include path), so that the batch reads the same in every clone.
function(mireval_test_batches name sources out)
  if(NOT MIREVAL_TEST_UNITY_BATCH GREATER 1)
    set(${out} ${sources} PARENT_SCOPE)
    return()
  endif()
  set(batches "")
  set(content "")
  set(count 0)
  list(LENGTH sources total)
  foreach(source IN LISTS sources)
    cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE relative)
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR place "${count} % ${MIREVAL_TEST_UNITY_BATCH}")
    if(place EQUAL 0 OR count EQUAL total)
      list(LENGTH batches index)
      set(batch ${CMAKE_CURRENT_BINARY_DIR}/${name}_batches/batch_${index}.cpp)
      file(CONFIGURE OUTPUT ${batch} CONTENT "${content}" @ONLY)
      list(APPEND batches ${batch})
      set(content "")
    endif()
  endforeach()
  set(${out} ${batches} PARENT_SCOPE)
endfunction()

# The program that builds the test programs' precompiled header with their own options (the
# compiler takes a header only when the options match); it runs no test. Added once, before
# the folders, when the tests are built.
function(mireval_add_test_pch)
  if(NOT MIREVAL_TEST_PCH)
    return()
  endif()
  add_executable(mireval_test_pch ${CMAKE_SOURCE_DIR}/cmake/test_pch_main.cpp)
  mireval_test_compile_options(mireval_test_pch)
  target_link_libraries(mireval_test_pch PRIVATE GTest::gtest)
  # Named by its path in the source tree, as the batches name their sources.
  target_include_directories(mireval_test_pch PRIVATE ${CMAKE_SOURCE_DIR})
  target_precompile_headers(mireval_test_pch PRIVATE [["cmake/test_pch.h"]])
endfunction()

# The font catalogue every test runs with (cmake/test_fonts.conf.in): the answers of font
# look-ups depend on no font another package happens to have installed.
set(MIREVAL_TEST_FONTS ${CMAKE_BINARY_DIR}/test-fonts/fonts.conf)
if(MIREVAL_TESTS)
  set(MIREVAL_TEST_FONT_CACHE ${CMAKE_BINARY_DIR}/test-fonts/cache)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/test_fonts.conf.in ${MIREVAL_TEST_FONTS} @ONLY)
endif()
# The environment of every test: the init data, the built programs, the font catalogue and a
# scratch folder of this build tree's own (two build trees testing at once never share a copy).
set(MIREVAL_TEST_TMPDIR ${CMAKE_BINARY_DIR}/test-tmp)
file(MAKE_DIRECTORY ${MIREVAL_TEST_TMPDIR})
set(MIREVAL_TEST_ENVIRONMENT
    "MIREVAL_DATA_DIR=${MIREVAL_BIN_DIR};MIREVAL_BIN_DIR=${MIREVAL_BIN_DIR};FONTCONFIG_FILE=${MIREVAL_TEST_FONTS};TEST_TMPDIR=${MIREVAL_TEST_TMPDIR}")

# mireval_oracle_tests(NAME DIR folder DEPS lib...)
# A test program checked against Open CASCADE, an independent oracle for the geometry: it is
# linked into such test programs only, never into a library or a product program.
function(mireval_oracle_tests name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  find_package(OpenCASCADE REQUIRED COMPONENTS FoundationClasses ModelingData ModelingAlgorithms)
  set(oracle_libraries TKernel TKMath TKG2d TKG3d TKGeomBase TKBRep TKGeomAlgo)
  # The exported targets name the threading library's development link (libtbb.so), which
  # the runtime packages do not install; the shared libraries find their own runtime
  # dependencies, so links to missing files are dropped.
  foreach(library IN LISTS oracle_libraries)
    get_target_property(links ${library} INTERFACE_LINK_LIBRARIES)
    if(links)
      set(present)
      foreach(link IN LISTS links)
        if(NOT IS_ABSOLUTE "${link}" OR EXISTS "${link}")
          list(APPEND present ${link})
        endif()
      endforeach()
      set_target_properties(${library} PROPERTIES INTERFACE_LINK_LIBRARIES "${present}")
    endif()
  endforeach()
  mireval_tests(${name} DIR ${ARG_DIR} DEPS ${ARG_DEPS} ${oracle_libraries})
  target_include_directories(${name} SYSTEM PRIVATE ${OpenCASCADE_INCLUDE_DIR})
endfunction()

# mireval_tests(NAME DIR folder DEPS lib...)
# One GoogleTest program from every .cpp of DIR, registered with CTest.
function(mireval_tests name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  mireval_test_batches(${name} "${sources}" compiled)
  add_executable(${name} ${compiled})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  mireval_test_compile_options(${name})
  mireval_fast_test_build(${name})
  # The folder of the program's sources, relative to the source tree (tests/support/test_paths.h).
  cmake_path(RELATIVE_PATH ARG_DIR BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE folder)
  target_compile_definitions(${name} PRIVATE MIREVAL_TEST_FOLDER="${folder}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} mireval_test_support GTest::gtest)
  if(TARGET init_data)
    add_dependencies(${name} init_data)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
  # gtest_discover_tests hands its PROPERTIES on as one flat list, which cuts a list value such
  # as the environment into property-value pairs (only its first variable was set): the
  # discovered tests get their environment from a file CTest reads after the discovery.
  set(environment ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${environment}
       "if(${name}_TESTS)\n"
       "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${MIREVAL_TEST_ENVIRONMENT}]==])\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment})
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

# Sanitizer settings of the fuzz replays: an allocation over 2 GiB fails loudly (as the smoke
# run's -rss_limit_mb=2048 does) and leaks are reported.
set(MIREVAL_FUZZ_ASAN_OPTIONS
    "detect_leaks=1:max_allocation_size_mb=2048:allocator_may_return_null=0")

# mireval_fuzzer(NAME SOURCES src... DEPS lib... [SEEDS dir...])
# A fuzz target over its seed folders (absolute, or relative to the calling folder) and its
# regression folder fuzz/regressions/NAME of the calling folder, which must exist.
# With MIREVAL_FUZZ (clang) it is a libFuzzer target for the smoke run, which reads both but
# never writes into them. In the test build it is NAME_replay, run by CTest over every input
# of both once (label fuzz-replay).
function(mireval_fuzzer name)
  # A release configuration builds neither, and has no seeds to check.
  if(NOT MIREVAL_FUZZ AND NOT MIREVAL_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SEEDS" ${ARGN})
  set(seeds "")
  foreach(dir IN LISTS ARG_SEEDS)
    cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    list(APPEND seeds ${dir})
  endforeach()
  set(regressions ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/regressions/${name})
  mireval_check_fuzz_inputs(${name} "${seeds}" ${regressions})
  if(MIREVAL_FUZZ)
    mireval_libfuzzer(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS}
                      SEEDS ${seeds} REGRESSIONS ${regressions})
  elseif(MIREVAL_TESTS)
    mireval_fuzz_replay(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS}
                        INPUTS ${seeds} ${regressions})
  endif()
endfunction()

# Stops a test or fuzz configuration, in one line, when the corpus of real drawings is not
# where the tests read it: they would fail by the hundred, and dropping them would hide that.
# A release configuration (no tests, no fuzzing) never looks at the corpus.
function(mireval_require_drawings)
  if(NOT MIREVAL_TESTS AND NOT MIREVAL_FUZZ)
    return()
  endif()
  if(NOT IS_DIRECTORY ${MIREVAL_DRAWINGS_DIR}/dwg OR NOT IS_DIRECTORY ${MIREVAL_DRAWINGS_DIR}/dxf)
    # The leading space keeps CMake from wrapping the line.
    message(FATAL_ERROR " No test drawings at ${MIREVAL_DRAWINGS_DIR}: put the project's shared "
                        "drawings folder there (the one holding dwg/ and dxf/), or configure "
                        "without tests and fuzz targets (-DMIREVAL_TESTS=OFF, as `make run` does).")
  endif()
endfunction()

# mireval_corpus_seeds(VAR NAME PATTERN...)
# A seed folder <build folder>/NAME of links to the corpus drawings (../shared/drawings) the
# PATTERNs (relative to the corpus, e.g. dwg/r14-*.dwg) name, made anew at each configuration
# and put into VAR; the drawings stay out of the repository (several are megabytes). Stops the
# configuration when the patterns name no drawing. VAR is left empty in a configuration
# without tests and fuzz targets, which has no use for seeds.
function(mireval_corpus_seeds var name)
  set(${var} "" PARENT_SCOPE)
  if(NOT MIREVAL_TESTS AND NOT MIREVAL_FUZZ)
    return()
  endif()
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${name})
  list(TRANSFORM ARGN PREPEND ${MIREVAL_DRAWINGS_DIR}/ OUTPUT_VARIABLE patterns)
  file(GLOB drawings ${patterns})
  if(NOT drawings)
    message(FATAL_ERROR "seed folder ${name}: no corpus drawing matches ${ARGN}")
  endif()
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  foreach(drawing IN LISTS drawings)
    cmake_path(GET drawing FILENAME file)
    file(CREATE_LINK ${drawing} ${folder}/${file} SYMBOLIC)
  endforeach()
  set(${var} ${folder} PARENT_SCOPE)
endfunction()

# Stops the configuration when a fuzz target has no regression folder, or neither seed folders
# nor a committed regression input (a replay of nothing would check nothing).
function(mireval_check_fuzz_inputs name seeds regressions)
  if(NOT IS_DIRECTORY ${regressions})
    message(FATAL_ERROR "fuzz target ${name}: create its regression folder ${regressions} "
                        "(with an empty .gitkeep so that it is committed)")
  endif()
  file(GLOB_RECURSE inputs ${regressions}/*)
  list(FILTER inputs EXCLUDE REGEX "/\\.gitkeep$")
  if(NOT seeds AND NOT inputs)
    message(FATAL_ERROR "fuzz target ${name} has neither seed folders nor regression inputs")
  endif()
endfunction()

# mireval_libfuzzer(NAME SOURCES src... DEPS lib... SEEDS dir... REGRESSIONS dir)
# The libFuzzer program in <build>/fuzz. The smoke run finds its read-only corpus folders
# listed one a line in <build>/fuzz-seeds/NAME and its regression folder in
# <build>/fuzz-regressions/NAME.
function(mireval_libfuzzer name)
  cmake_parse_arguments(ARG "" "REGRESSIONS" "SOURCES;DEPS;SEEDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  list(JOIN ARG_SEEDS "\n" seed_lines)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz-seeds/${name} "${seed_lines}\n${ARG_REGRESSIONS}\n")
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz-regressions/${name} "${ARG_REGRESSIONS}\n")
endfunction()

# mireval_fuzz_replay(NAME SOURCES src... DEPS lib... INPUTS path...)
# NAME_replay in <build>/fuzz: the target's sources with the replay driver, registered with
# CTest to run every input below the INPUTS paths once.
function(mireval_fuzz_replay name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;INPUTS" ${ARGN})
  set(replay ${name}_replay)
  add_executable(${replay} ${ARG_SOURCES})
  target_compile_options(${replay} PRIVATE ${MIREVAL_WARNINGS})
  target_link_libraries(${replay} PRIVATE ${ARG_DEPS} fuzz_replay_driver)
  set_target_properties(${replay} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  if(TARGET init_data)
    add_dependencies(${replay} init_data)
  endif()
  add_test(NAME ${replay} COMMAND ${replay} ${ARG_INPUTS})
  set_tests_properties(${replay} PROPERTIES
    LABELS fuzz-replay
    ENVIRONMENT "${MIREVAL_TEST_ENVIRONMENT};ASAN_OPTIONS=${MIREVAL_FUZZ_ASAN_OPTIONS};UBSAN_OPTIONS=print_stacktrace=1")
endfunction()
