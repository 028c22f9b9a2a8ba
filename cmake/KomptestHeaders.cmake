# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Each library exports its own headers and no others, so that a source including a header of a library it
# does not link fails to build. The headers are staged in the build tree under <build>/include/<target>/
# with the folder the code names them by ("vcl/Forms.h"), as symbolic links (copies where the file system
# has none), and that folder is the library's include path, its own sources' as well.

# komptest_export_headers(TARGET [FOLDER folder [AS name]] [HEADERS header...]): stage TARGET's headers:
# those given (names in the folder), or else every *.h of the folder (the current source folder unless
# FOLDER, a path below the project's root, is given) that no earlier call staged for another library. They
# are included as "<folder>/<header>", or as "<name>/<header>" where AS is given. A header added to the
# folder is staged at the next build, which the glob's CONFIGURE_DEPENDS sets off.
function(komptest_export_headers target)
  cmake_parse_arguments(H "" "FOLDER;AS" "HEADERS" ${ARGN})
  if(H_FOLDER)
    set(source ${PROJECT_SOURCE_DIR}/${H_FOLDER})
  else()
    set(source ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH H_FOLDER ${PROJECT_SOURCE_DIR} ${source})
  endif()
  if(NOT H_AS)
    set(H_AS ${H_FOLDER})
  endif()
  get_property(claimed GLOBAL PROPERTY KOMPTEST_STAGED_${H_FOLDER})
  if(H_HEADERS)
    set(names ${H_HEADERS})
  else()
    file(GLOB paths CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*.h)
    set(names)
    foreach(name IN LISTS paths)
      if(NOT name IN_LIST claimed)
        list(APPEND names ${name})
      endif()
    endforeach()
  endif()
  set_property(GLOBAL APPEND PROPERTY KOMPTEST_STAGED_${H_FOLDER} ${names})

  set(root ${PROJECT_BINARY_DIR}/include/${target})
  # Staged afresh at every configure: a header removed from the folder goes from the stage too.
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${H_AS})
  set(staged)
  foreach(name IN LISTS names)
    set(link ${root}/${H_AS}/${name})
    file(CREATE_LINK ${source}/${name} ${link} SYMBOLIC COPY_ON_ERROR)
    if(NOT IS_SYMLINK ${link})
      # A copy: made again whenever the header changes.
      configure_file(${source}/${name} ${link} COPYONLY)
    endif()
    list(APPEND staged ${H_AS}/${name})
  endforeach()

  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
  set_property(TARGET ${target} PROPERTY KOMPTEST_HEADERS ${staged})
  set_property(GLOBAL APPEND PROPERTY KOMPTEST_HEADER_LIBRARIES ${target})
endfunction()
