# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later

cmake_minimum_required(VERSION 3.25)

# cmake -DBUILD_DIR=... -DPROBES=<name>=<header>;... -P unreachable.cmake: builds each probe's target
# (layering-<name>, a source including <header>) and fails unless every build fails for that header: the
# compiler's "no such file" (GCC), "file not found" (Clang) or "cannot open include file" (MSVC).
set(failures 0)
foreach(probe IN LISTS PROBES)
  string(REGEX REPLACE "=.*" "" name ${probe})
  string(REGEX REPLACE "^[^=]*=" "" header ${probe})
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target layering-${name}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REPLACE "." "\\." pattern ${header})
  if(result EQUAL 0)
    message(SEND_ERROR "${name}: \"${header}\" was reached: the build of a source including it passed")
    math(EXPR failures "${failures} + 1")
  elseif(NOT output MATCHES "${pattern}'?:? *(No such file|file not found)|[Cc]annot open include file: '${pattern}")
    message(SEND_ERROR "${name}: the build failed, and not for want of \"${header}\":\n${output}")
    math(EXPR failures "${failures} + 1")
  else()
    message(STATUS "${name}: \"${header}\" not found, as it should be")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} header(s) of other libraries reached or not tried")
endif()
