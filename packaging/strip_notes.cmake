# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack on the staged package: removes the compilers' .comment and
# .note sections from every ELF file, as Debian's own strip step does, so the
# package holds no note of the compiler versions that built it.
find_program(QUILLMERE_OBJCOPY NAMES objcopy REQUIRED)
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file ${staged})
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND ${QUILLMERE_OBJCOPY} --remove-section=.comment --remove-section=.note "${file}"
      RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "objcopy could not clean ${file}")
    endif()
  endif()
endforeach()
