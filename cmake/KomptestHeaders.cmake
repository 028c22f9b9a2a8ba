# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Each library exports its own headers and no others, so that a source including a header of a library it
# does not link fails to build. The headers are staged in the build tree under <build>/include/<target>/
# with the folder the code names them by ("vcl/Forms.h"), as symbolic links (copies where the file system
# has none), and that folder is the library's include path, its own sources' as well.

# komptest_export_headers(TARGET [FOLDER folder [AS name]] [HEADERS header...] [INTERNAL header...]): stage
# TARGET's headers: those given (names in the folder), or else every *.h of the folder (the current source
# folder unless FOLDER, a path below the project's root, is given) that no earlier call staged for another
# library and that is not INTERNAL. They are included as "<folder>/<header>", or as "<name>/<header>" where
# AS is given. A header added to the folder is staged at the next build, which the glob's CONFIGURE_DEPENDS
# sets off. INTERNAL headers are the library's own: included by the same names, but staged apart, under
# <build>/include-internal/<target>/, the include path of the library's own sources and of nothing else.
function(komptest_export_headers target)
  cmake_parse_arguments(H "" "FOLDER;AS" "HEADERS;INTERNAL" ${ARGN})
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
  list(APPEND claimed ${H_INTERNAL})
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
  set_property(GLOBAL APPEND PROPERTY KOMPTEST_STAGED_${H_FOLDER} ${names} ${H_INTERNAL})

  set(root ${PROJECT_BINARY_DIR}/include/${target})
  komptest_stage_headers(${source} ${root} ${H_AS} "${names}" staged)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
  set_property(TARGET ${target} PROPERTY KOMPTEST_HEADERS ${staged})
  set_property(GLOBAL APPEND PROPERTY KOMPTEST_HEADER_LIBRARIES ${target})

  set(internal_root ${PROJECT_BINARY_DIR}/include-internal/${target})
  file(REMOVE_RECURSE ${internal_root})
  set(internal)
  if(H_INTERNAL)
    komptest_stage_headers(${source} ${internal_root} ${H_AS} "${H_INTERNAL}" internal)
    target_include_directories(${target} PRIVATE ${internal_root})
  endif()
  set_property(TARGET ${target} PROPERTY KOMPTEST_INTERNAL_HEADERS ${internal})
endfunction()

# Stages the headers `names` of the folder source under root/folder, as symbolic links (copies where the
# file system has none), afresh at every configure: a header removed from the folder goes from the stage
# too. out: the headers as they are included ("<folder>/<header>").
function(komptest_stage_headers source root folder names out)
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  set(staged)
  foreach(name IN LISTS names)
    set(link ${root}/${folder}/${name})
    file(CREATE_LINK ${source}/${name} ${link} SYMBOLIC COPY_ON_ERROR)
    if(NOT IS_SYMLINK ${link})
      # A copy: made again whenever the header changes.
      configure_file(${source}/${name} ${link} COPYONLY)
    endif()
    list(APPEND staged ${folder}/${name})
  endforeach()
  set(${out} ${staged} PARENT_SCOPE)
endfunction()
