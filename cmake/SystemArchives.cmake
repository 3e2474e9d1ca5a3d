# Linking a program with the static archives of system libraries instead of their shared
# objects. Every shared library a program names at its start costs each run the mapping, the
# relocation and the page faults of it and of the libraries it brings: for the conversion
# program, FreeType, fontconfig, libpng, zlib, libdeflate with expat and Brotli were about a
# twelfth of a small drawing's conversion, though most conversions call little of them.
# The archives are named among the link options, ahead of the objects: LLD takes a symbol from
# an archive it has seen before any shared object defining it, and --as-needed then drops the
# shared objects nothing is taken from. A linker that takes archive members only for symbols
# already asked for (GNU ld) takes nothing from archives named that early: the program is then
# linked with the shared objects as before. Without every archive at hand the program is
# linked as before too.
# A library the program opens itself later (HarfBuzz, by frontend/app/program/
# shaping_library.cpp) may use one of the archived libraries too: the symbols of the EXPORT
# patterns are exported from the program, so that the opened library calls the program's copy
# (FreeType: HarfBuzz reads the faces the program's FreeType opened).

# mireval_link_system_archives(TARGET MODULES module... [EXPORT pattern...])
# Links TARGET with the static archives of the pkg-config modules and of every library they
# bring (their static link list), leaving out the C library's own parts, and exports the
# symbols matching the patterns.
function(mireval_link_system_archives target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "MODULES;EXPORT")
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(MIREVAL_ARCHIVES QUIET ${ARG_MODULES})
  if(NOT MIREVAL_ARCHIVES_FOUND)
    message(STATUS "System archives: ${ARG_MODULES} not all found, shared link")
    return()
  endif()
  set(archives)
  set(names ${MIREVAL_ARCHIVES_STATIC_LIBRARIES})
  list(REMOVE_DUPLICATES names)
  list(REMOVE_ITEM names m c dl pthread rt)
  foreach(name IN LISTS names)
    find_library(MIREVAL_ARCHIVE_${name} NAMES lib${name}.a
                 HINTS ${MIREVAL_ARCHIVES_STATIC_LIBRARY_DIRS})
    if(NOT MIREVAL_ARCHIVE_${name})
      message(STATUS "System archives: no lib${name}.a, shared link")
      return()
    endif()
    list(APPEND archives ${MIREVAL_ARCHIVE_${name}})
  endforeach()
  message(STATUS "System archives: ${names}")
  list(TRANSFORM ARG_EXPORT PREPEND "-Wl,--export-dynamic-symbol=" OUTPUT_VARIABLE exports)
  target_link_options(${target} PRIVATE ${archives} ${exports})
endfunction()
