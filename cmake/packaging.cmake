# Packages of the installed tree: `cpack -G DEB` in a build folder makes
# vantrel_<version>_<architecture>.deb, which puts the three programs into /usr/bin.
# tools/check_package.sh builds it and checks what it installs.
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The synopsis within Debian's 80 characters, the description in lines of at most 79.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "space group of a crystal from the extinctions of a powder pattern")
# CPack puts the synopsis before the description's lines.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "vantrel reads the integrated intensities of a powder refinement with their\n"
  "correlations and ranks every extinction symbol of a Laue class by the\n"
  "log-evidence ratio that the reflections it declares absent are absent.\n"
  "vantrel_gsas prepares its input from a GSAS refinement and starts it,\n"
  "vantrel_pawley from a measured pattern by a whole-pattern fit;\n"
  "vantrel-batch runs it on many patterns and vantrel-plot draws the fit.\n"
  "The README and the bundled examples are in /usr/share/doc/vantrel and\n"
  "/usr/share/vantrel.")
set(CPACK_PACKAGE_CONTACT "${VANTREL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VANTREL_MAINTAINER}")
# The plots are drawn by gnuplot, and the batch runs go in parallel with GNU parallel;
# the programs work without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnuplot-nox, parallel")
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${PROJECT_NAME})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The run-time libraries (C and C++ libraries, and the sanitizers' in a sanitizer build)
# are found from the binaries by dpkg-shlibdeps, from Debian's dpkg-dev.
find_program(VANTREL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VANTREL_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  message(STATUS "dpkg-shlibdeps not found (package dpkg-dev): a Debian package would name no dependencies")
endif()

set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build" "/out/")
include(CPack)
