# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later

cmake_minimum_required(VERSION 3.25)

# cmake -DPROGRAM=qt_canary[,argument...] -DCASE=<case> -DFAULT=<text> -DWORKAROUND=<file> -DKNOWN=<6.4,...>
#       [-DCRASH=ON] [-DTIMEOUT=s] -P canary.cmake
# Runs one case of Qt's own behaviour in a process of its own and says whether the fault still shows. A
# crash or a hang (TIMEOUT seconds, 30 unless given) is the fault where CRASH is on. Fails where the fault
# is gone on a Qt version (major.minor) listed in KNOWN as having it, and where the case could not tell;
# on any other version it reports and passes.
if(NOT TIMEOUT)
  set(TIMEOUT 30)
endif()
string(REPLACE "," ";" KNOWN "${KNOWN}")
string(REPLACE "," ";" PROGRAM "${PROGRAM}")
string(REPLACE ";" ", " listed "${KNOWN}")
# Some faults show in some runs only (a read past a list's end crashes now and then): on a version listed
# as having the fault, a run that does not show it is run again, and the fault is gone only if none of
# TRIES runs showed it.
set(TRIES 5)
foreach(try RANGE 1 ${TRIES})
  execute_process(COMMAND ${PROGRAM} ${CASE} TIMEOUT ${TIMEOUT} RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE errors)
  if(NOT output MATCHES "Qt ([0-9]+)\\.([0-9]+)\\.([0-9]+)")
    message(FATAL_ERROR "${CASE}: the canary did not start (${result}):\n${output}${errors}")
  endif()
  set(version ${CMAKE_MATCH_1}.${CMAKE_MATCH_2})
  set(full ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3})
  if(output MATCHES "\nfault\n")
    set(shows TRUE)
  elseif(output MATCHES "\nsound\n")
    set(shows FALSE)
  elseif(CRASH AND NOT result EQUAL 0)
    # A signal's name or "Process terminated due to timeout".
    message(STATUS "${CASE}: ended by \"${result}\"")
    set(shows TRUE)
  else()
    message(FATAL_ERROR "${CASE}: the canary could not tell (${result}):\n${output}${errors}")
  endif()
  message(STATUS "run ${try} of at most ${TRIES}: ${output}")
  if(shows OR NOT version IN_LIST KNOWN)
    break()
  endif()
endforeach()

if(version IN_LIST KNOWN)
  if(shows)
    message(STATUS "Qt ${full} still has ${FAULT}, as known: the workaround in ${WORKAROUND} stays")
  else()
    message(FATAL_ERROR "Qt fixed ${FAULT}: the workaround in ${WORKAROUND} can go (Qt ${full}, not shown in "
                        "${TRIES} runs; the canary lists ${listed} as having the fault)")
  endif()
elseif(shows)
  message(STATUS "Qt ${full} has ${FAULT} too (not known for ${version}: the canary lists ${listed})")
else()
  message(STATUS "Qt ${full} does not show ${FAULT} (not known for ${version}: the canary lists ${listed}); "
                 "the workaround in ${WORKAROUND} may be able to go there")
endif()
