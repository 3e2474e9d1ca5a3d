# The Release program's code layout. A conversion runs a small part of the program's code, and
# the kernel maps code into memory a block around each page first run: spread over the whole
# program, those few functions keep several times their own size resident. Compiled one function
# a section, the program is linked by LLD with the functions a conversion runs placed side by
# side at the front of its code, grouped by the small drawings that run them so that each
# drawing's code lies in few stretches (cmake/code-order.txt, made by
# scripts/make_code_order.py from runs over shared drawings). A function the list does not name
# (new, or renamed since the list was made) keeps the plain placement after the listed ones.
# The list goes on with the data the small drawings' conversions touch: compiled one variable
# a section too, they are placed at the front of the program's data the same way, since the
# kernel maps data that is read, like code, a block around each page.
# Without LLD, or in the sanitizer and fuzz builds, the program is linked as before.
set(MIREVAL_CODE_ORDER_FILE ${CMAKE_SOURCE_DIR}/cmake/code-order.txt)
set(MIREVAL_CODE_ORDER_COMPILE -ffunction-sections -fdata-sections)
# The link options that place the code in the order of the list in file ORDER_FILE.
set(MIREVAL_CODE_ORDER_LINK_FORM -fuse-ld=lld -Wl,--symbol-ordering-file=ORDER_FILE
                                 -Wl,--no-warn-symbol-ordering)
list(TRANSFORM MIREVAL_CODE_ORDER_LINK_FORM REPLACE ORDER_FILE ${MIREVAL_CODE_ORDER_FILE}
     OUTPUT_VARIABLE MIREVAL_CODE_ORDER_LINK)

# The kit's code runs few times in a conversion, much of it once: its functions, loops and jump
# targets are not aligned, so no padding lies between the instructions a conversion runs and
# they fill fewer cache lines and pages. The toolkit and the front end keep the compiler's
# alignment: their drawing loops run many times.
set(MIREVAL_KIT_CODE_COMPILE_FORM -falign-functions=1 -falign-jumps=1 -falign-loops=1
                                  -falign-labels=1)

# Turns the ordered layout on for the whole tree when this configuration can have it; sets
# MIREVAL_CODE_ORDER to ON or OFF, and MIREVAL_KIT_CODE_COMPILE to the kit libraries' layout
# options (none outside the Release build).
function(mireval_code_order)
  set(MIREVAL_CODE_ORDER OFF PARENT_SCOPE)
  set(MIREVAL_KIT_CODE_COMPILE "" PARENT_SCOPE)
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Release" OR MIREVAL_SANITIZE OR MIREVAL_FUZZ)
    return()
  endif()
  include(CheckCXXCompilerFlag)
  list(JOIN MIREVAL_KIT_CODE_COMPILE_FORM " " kit_code_flags)
  check_cxx_compiler_flag("${kit_code_flags}" MIREVAL_HAVE_KIT_CODE_COMPILE)
  if(MIREVAL_HAVE_KIT_CODE_COMPILE)
    set(MIREVAL_KIT_CODE_COMPILE ${MIREVAL_KIT_CODE_COMPILE_FORM} PARENT_SCOPE)
  endif()
  if(NOT EXISTS ${MIREVAL_CODE_ORDER_FILE})
    message(STATUS "Code order: ${MIREVAL_CODE_ORDER_FILE} missing, plain link")
    return()
  endif()
  include(CheckLinkerFlag)
  check_linker_flag(CXX "${MIREVAL_CODE_ORDER_LINK}" MIREVAL_HAVE_CODE_ORDER_LINK)
  if(NOT MIREVAL_HAVE_CODE_ORDER_LINK)
    message(STATUS "Code order: no LLD, plain link")
    return()
  endif()
  message(STATUS "Code order: LLD with ${MIREVAL_CODE_ORDER_FILE}")
  add_compile_options(${MIREVAL_CODE_ORDER_COMPILE})
  add_link_options(${MIREVAL_CODE_ORDER_LINK})
  set(MIREVAL_CODE_ORDER ON PARENT_SCOPE)
endfunction()
