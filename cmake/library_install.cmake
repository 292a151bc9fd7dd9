# Installs the module for the programs that use it: libtresslin.so, the public
# headers under include/tresslin, tresslin.pc for pkg-config, and the CMake
# package Tresslin (find_package(Tresslin) gives Tresslin::tresslin).

# The public headers are the files of include/tresslin, installed as they
# are: they declare what the module exports and nothing else.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/include/tresslin DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")

install(TARGETS tresslin EXPORT TresslinTargets)
install(EXPORT TresslinTargets NAMESPACE Tresslin::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tresslin)

include(CMakePackageConfigHelpers)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/TresslinConfig.cmake
  "include(\"\${CMAKE_CURRENT_LIST_DIR}/TresslinTargets.cmake\")\n")
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/TresslinConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/TresslinConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/TresslinConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tresslin)

# The .pc file names the prefix relative to its own folder, so that the
# installed tree can be moved (or installed with --prefix) as a whole.
file(RELATIVE_PATH TRESSLIN_PC_PREFIX
  ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(${CMAKE_CURRENT_LIST_DIR}/tresslin.pc.in ${CMAKE_CURRENT_BINARY_DIR}/tresslin.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tresslin.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
