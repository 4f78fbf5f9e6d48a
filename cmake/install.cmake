# What `cmake --install` (and so the Debian package) puts where, below the prefix:
#   bin/                                  vantrel, vantrel_gsas, vantrel_pawley, and the batch and plot
#                                         scripts as vantrel-batch and vantrel-plot
#   share/man/man1/                       their manual pages, compressed
#   share/doc/vantrel/                    README.md and the pictures it shows,
#                                         CHANGELOG.md, and as Debian wants them the
#                                         changelog (changelog.gz) and the copyright
#                                         (the text of LICENSE) made from CHANGELOG.md
#                                         and LICENSE
#   share/vantrel/examples/               the bundled inputs (pbca_weight, tof_orthorhombic,
#                                         pbso4_xray)
#   libexec/vantrel/gsas_standins/        the programs that play GSAS for the bundled
#                                         simulated refinement (off the PATH: they carry
#                                         the names of the GSAS programs)
# The front ends find the analysis beside their own executables, so all go into one folder.
include(GNUInstallDirs)

install(TARGETS vantrel vantrel_gsas vantrel_pawley RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS tools/run_batch.sh DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME vantrel-batch)
install(PROGRAMS tools/plot_pattern.sh DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME vantrel-plot)

# The package's maintainer, named in the Debian changelog and the package. The project
# has no mailbox: problems go to its issue tracker, and the reserved top-level domain
# .invalid says so to anyone who would write.
set(VANTREL_MAINTAINER "vantrel developers <maintainers@vantrel.invalid>")

# The manual pages, written in docs/man, and the Debian changelog and copyright made
# from CHANGELOG.md and LICENSE, compressed as Debian wants them (gzip -9, no name or
# time stamp inside, so that the bytes depend on the text alone).
set(package_docs ${CMAKE_BINARY_DIR}/package_docs)
set(man_pages vantrel vantrel_gsas vantrel_pawley vantrel-batch vantrel-plot)
set(package_doc_files)
foreach(page ${man_pages})
  add_custom_command(OUTPUT ${package_docs}/${page}.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${package_docs}
    COMMAND sh -c "gzip -9nc < \"$1\" > \"$2\"" sh ${PROJECT_SOURCE_DIR}/docs/man/${page}.1 ${package_docs}/${page}.1.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page}.1 VERBATIM)
  list(APPEND package_doc_files ${package_docs}/${page}.1.gz)
  install(FILES ${package_docs}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_command(OUTPUT ${package_docs}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${package_docs}
  COMMAND sh -c "bash \"$1\" \"$2\" \"$3\" \"$4\" | gzip -9nc > \"$5\"" sh
    ${PROJECT_SOURCE_DIR}/tools/debian_changelog.sh ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_VERSION}
    ${VANTREL_MAINTAINER} ${package_docs}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/tools/debian_changelog.sh VERBATIM)
add_custom_command(OUTPUT ${package_docs}/copyright
  COMMAND ${CMAKE_COMMAND} -E make_directory ${package_docs}
  COMMAND sh -c "bash \"$1\" \"$2\" > \"$3\"" sh
    ${PROJECT_SOURCE_DIR}/tools/debian_copyright.sh ${PROJECT_SOURCE_DIR}/LICENSE ${package_docs}/copyright
  DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/tools/debian_copyright.sh VERBATIM)
list(APPEND package_doc_files ${package_docs}/changelog.gz ${package_docs}/copyright)
add_custom_target(package_docs ALL DEPENDS ${package_doc_files})

# LICENSE is the copyright file's text; it is not shipped a second time.
install(FILES README.md CHANGELOG.md ${package_docs}/changelog.gz ${package_docs}/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/demo_pattern.png docs/pbso4_pattern.png docs/pbso4_pawley_pattern.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# The examples as a user runs them: the attributes that keep their line ends in the
# repository are no part of them.
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME}/examples
  PATTERN ".gitattributes" EXCLUDE)

if(TARGET gsas_standins)
  foreach(program powpref genles hstdmp reflist)
    install(TARGETS gsas_standin_${program}
      RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/${PROJECT_NAME}/gsas_standins)
  endforeach()
endif()
