# What `cmake --install` puts where (GNU layout under the prefix):
#   bin/kanafix                        the tool
#   lib*/libkanafix.so.1.2.0           the library, soname libkanafix.so.1,
#                                      with the .so.1 and .so links
#   include/kanafix.h                  its C header
#   lib*/pkgconfig/kanafix.pc          for `pkg-config --cflags --libs kanafix`
#   share/man/man1/kanafix.1           the manual page
#   share/bash-completion/completions/kanafix
#   share/kanafix/                     data files, when the tree has any (data/)
#   lib/python3/dist-packages/kanafix  the Python module (KANAFIX_PYTHON_DIR)
# Files whose contents name the prefix (kanafix.pc, the Python module's
# paths) are written at install time, so that `cmake --install --prefix P`
# and `make install PREFIX=P` get P in them, not the configured prefix.
# Every installed file is listed in install_manifest.txt of the build folder,
# which `make uninstall` reads. Every rule belongs to the component "kanafix":
# `cmake --install --component kanafix` installs the same files and lists them
# in install_manifest_kanafix.txt instead (the install test does so, to leave
# the manifest of a real installation alone).
include(GNUInstallDirs)

set(KANAFIX_PYTHON_DIR "lib/python3/dist-packages" CACHE STRING
  "Where the Python module goes, relative to the prefix (empty: not installed)")

if(TARGET kanafix_tool)
  install(TARGETS kanafix_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT kanafix)
endif()
if(TARGET kanafix_shared)
  install(TARGETS kanafix_shared LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT kanafix)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/front/kanafix.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT kanafix)
install(FILES ${PROJECT_SOURCE_DIR}/docs/kanafix.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT kanafix)
install(FILES ${PROJECT_SOURCE_DIR}/completion/kanafix.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME kanafix COMPONENT kanafix)
if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/data)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kanafix COMPONENT kanafix)
endif()

# Written at install time with the prefix then in force.
set(kanafix_install_gen ${PROJECT_BINARY_DIR}/install-gen)
install(CODE "
  set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
  set(libdir \"${CMAKE_INSTALL_LIBDIR}\")
  set(includedir \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(version \"${PROJECT_VERSION}\")
  set(soversion \"${PROJECT_VERSION_MAJOR}\")
  set(bindir \"${CMAKE_INSTALL_BINDIR}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/cmake/kanafix.pc.in\" \"${kanafix_install_gen}/kanafix.pc\" @ONLY)
  configure_file(\"${PROJECT_SOURCE_DIR}/cmake/installed.py.in\" \"${kanafix_install_gen}/_installed.py\" @ONLY)
" COMPONENT kanafix)
install(FILES ${kanafix_install_gen}/kanafix.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT kanafix)

if(KANAFIX_PYTHON_DIR)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/python/kanafix DESTINATION ${KANAFIX_PYTHON_DIR} COMPONENT kanafix
    FILES_MATCHING PATTERN "*.py" PATTERN "__pycache__" EXCLUDE PATTERN "_installed.py" EXCLUDE)
  install(FILES ${kanafix_install_gen}/_installed.py DESTINATION ${KANAFIX_PYTHON_DIR}/kanafix COMPONENT kanafix)
endif()
