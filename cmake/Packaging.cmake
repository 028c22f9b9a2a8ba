# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian package: `cpack -G DEB` in a build tree makes komptest_<version>_amd64.deb, installed under
# /usr. dpkg-shlibdeps works out the libraries the executable links (Qt 6 Widgets, Gui, Core and the C++
# run-time); the rest it cannot see is named here: Qt's platform plugins (the X11 one is loaded at run
# time) and the sans-serif face that stands in for the classic dialog face.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME komptest)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "komptest")
set(CPACK_PACKAGE_CONTACT "komptest developers <komptest@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Computer-based testing of one candidate at a time")
set(CPACK_PACKAGE_DESCRIPTION "A desktop program for computer-based testing: the candidate picks one of
three variants of 24 four-option questions, moves among them on a strip of numbered cells, answers, and
gets the score, the grade and the time taken. A 30-minute limit gives the result by itself. The text of
the program is Russian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils")

include(CPack)
