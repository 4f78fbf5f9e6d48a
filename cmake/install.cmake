# What `cmake --install` (and so the Debian package) puts where, below the prefix:
#   bin/                                  vantrel, vantrel_gsas
#   share/doc/vantrel/                    README.md and the pictures it shows
#   share/vantrel/examples/               the bundled inputs (pbca_weight, tof_orthorhombic)
#   share/vantrel/tools/                  run_batch.sh, plot_pattern.sh
#   libexec/vantrel/gsas_standins/        the programs that play GSAS for the bundled
#                                         simulated refinement (off the PATH: they carry
#                                         the names of the GSAS programs)
# The front end finds the analysis beside its own executable, so both go into one folder.
include(GNUInstallDirs)

install(TARGETS vantrel vantrel_gsas RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES README.md LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/demo_pattern.png docs/pbso4_pattern.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME}/examples)
install(PROGRAMS tools/run_batch.sh tools/plot_pattern.sh
  DESTINATION ${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME}/tools)

if(TARGET gsas_standins)
  foreach(program powpref genles hstdmp reflist)
    install(TARGETS gsas_standin_${program}
      RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/${PROJECT_NAME}/gsas_standins)
  endforeach()
endif()
