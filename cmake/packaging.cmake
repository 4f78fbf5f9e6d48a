# Packages of the installed tree: `cpack -G DEB` in a build folder makes
# vantrel_<version>_<architecture>.deb, which puts both programs into /usr/bin.
# tools/check_package.sh builds it and checks what it installs.
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "space group of a crystal from a powder pattern by Bayesian scores of extinction symbols")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "vantrel reads the integrated intensities of a powder refinement with their correlations "
  "and ranks every extinction symbol of a Laue class by the log-evidence ratio that the "
  "reflections it declares absent are absent. vantrel_gsas prepares its input from a GSAS refinement "
  "and starts it. The README and bundled examples are in "
  "/usr/share/doc/vantrel and /usr/share/vantrel.")
set(CPACK_PACKAGE_CONTACT "vantrel developers")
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
