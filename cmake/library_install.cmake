# Installs the module for the programs that use it: libtresslin.so, the public
# headers under include/tresslin, tresslin.pc for pkg-config, and the CMake
# package Tresslin (find_package(Tresslin) gives Tresslin::tresslin).

# Public header name under include/tresslin, and the source file it is. The
# headers whose home is elsewhere have a forwarding header of the same name in
# include/tresslin, so that <tresslin/...> works in the source tree as it does
# installed.
set(TRESSLIN_PUBLIC_HEADERS
  export.h include/tresslin/export.h
  tresslin.h include/tresslin/tresslin.h
  encode_service.h include/tresslin/encode_service.h
  iencode_service.h com/iencode_service.h
  identifiers.h com/identifiers.h
  tximage.h image/tximage.h
  txfile.h image/txfile.h
  gif_encoder.h image/gif_encoder.h
  win_types.h platform/win_types.h
  gdi.h platform/gdi/gdi.h
  gdi_types.h platform/gdi/gdi_types.h
  global_memory.h platform/kernel/global_memory.h
  com/com_types.h platform/com/com_types.h
  com/guid.h platform/com/guid.h
  com/hresult.h platform/com/hresult.h
  com/hresult_name.h platform/com/hresult_name.h
  com/unknwn.h platform/com/unknwn.h
  com/bstr.h platform/com/bstr.h
  com/variant.h platform/com/variant.h
  com/oaidl.h platform/com/oaidl.h
  com/objbase.h platform/com/objbase.h)

while(TRESSLIN_PUBLIC_HEADERS)
  list(POP_FRONT TRESSLIN_PUBLIC_HEADERS public_name source)
  get_filename_component(public_folder ${public_name} DIRECTORY)
  get_filename_component(public_file ${public_name} NAME)
  install(FILES ${source} RENAME ${public_file}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tresslin/${public_folder})
endwhile()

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
