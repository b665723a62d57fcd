# SPDX-License-Identifier: GPL-3.0-or-later
# Lists the symbols the desktop module leaves for the executable to give it
# (its undefined dynamic symbols) as a linker dynamic list, so that the
# executable exports those and nothing else.
# cmake -DNM=nm -DMODULE=quillmere-desktop.so -DOUT=imports.list -P module_imports.cmake
execute_process(COMMAND ${NM} -D --undefined-only --format=posix ${MODULE}
  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot list the module's symbols: ${MODULE}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(text "{\n")
foreach(line IN LISTS lines)
  # "name@VERSION U" or "name U": the name without its version.
  string(REGEX REPLACE "[@ ].*" "" name "${line}")
  if(NOT name STREQUAL "")
    string(APPEND text "  ${name};\n")
  endif()
endforeach()
string(APPEND text "};\n")
file(WRITE ${OUT}.new "${text}")
file(RENAME ${OUT}.new ${OUT})
