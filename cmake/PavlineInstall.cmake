# The SDK: what `cmake --install` puts under a prefix, for hosts and application
# modules built outside this repository.
#
#   lib/libPavline.so.X.Y.Z (SONAME libPavline.so.X), libcvsharemem.so,
#   libCVPlatFormAPI.so, libZIVIVodOVU.so     the library and the process's libraries
#   lib/libpvqtwidgets.so                     the Qt 6 widget set, when it was built
#   lib/libpvrecords.a, libpvgui.a, libpvkit.a, libpvhostappif.a, libpvhostlibrary.a
#                                             what modules and hosts link statically
#   include/pavline/{support,abi,gui,kit,host/appif,widgetset/qt}/
#                                             the headers, abi/version.h among them
#   lib/cmake/Pavline/                        find_package(Pavline CONFIG): Pavline::* targets
#   lib/pkgconfig/pavline.pc, pavline-host.pc the same for pkg-config users (not on Windows)
#   share/pavline/schema/                     the five tables for SQLite and PostgreSQL
#
# On Windows: bin/ with the DLLs and the GCC runtime, lib/ with the import libraries,
# pvwin32widgets.dll and its header (Pavline::win32widgets), and
# share/pavline/cmake/mingw-i686.cmake, the toolchain file.
#
# Everything goes under one project include folder, so a system include
# directory gets no folder named gui/ or host/; the targets add it, and the
# sources' spelling "abi/records.h" works unchanged.  The shared libraries find
# each other through an RPATH of $ORIGIN.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(PAVLINE_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/pavline)
set(PAVLINE_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Pavline)
set(PAVLINE_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
set(PAVLINE_INSTALL_SCHEMADIR ${CMAKE_INSTALL_DATADIR}/pavline/schema)
set(PAVLINE_INSTALL_TOOLCHAINDIR ${CMAKE_INSTALL_DATADIR}/pavline/cmake)

# ---- The library's version ---------------------------------------------------------
if(WIN32)
  # Pavline.dll keeps its one name; the version is the image's.
  set_target_properties(Pavline PROPERTIES VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
else()
  set_target_properties(Pavline PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
endif()

# ---- Targets, by the names users see (Pavline::<name>) ------------------------------
set(pavline_sdk_targets
  pvsupport:support         # small helpers every layer may use (INTERFACE)
  pvabi:abi                 # the contract's headers (INTERFACE)
  cvsharemem:runtime        # shared heap, live-object registry, diagnostics
  pvrecords:records         # node records and shared strings
  pvgui:gui                 # the component layer, one copy a module
  pvkit:kit                 # node records on nodes, node keys, numbers, values, quoting
  CVPlatFormAPI:platform    # the host's objects, asked for by name
  ZIVIVodOVU:dbconn         # the host's database connection
  Pavline:library           # libPavline.so itself, for a host to dlopen
  hostappif:host_appif      # CVGetAppInterface for a host executable, exported
  hostlibrary:host_library  # loading shared libraries by path
  pvos:os)                  # the OS seam: libraries, the executable's path, folders, processes
if(TARGET pvqtwidgets)
  list(APPEND pavline_sdk_targets pvqtwidgets:qtwidgets)  # real windows, for a host that wants them
  set(PAVLINE_SDK_HAS_QTWIDGETS ON)
else()
  set(PAVLINE_SDK_HAS_QTWIDGETS OFF)
endif()
if(TARGET pvwin32widgets)
  list(APPEND pavline_sdk_targets pvwin32widgets:win32widgets)  # native windows on Windows
  set(PAVLINE_SDK_HAS_WIN32WIDGETS ON)
else()
  set(PAVLINE_SDK_HAS_WIN32WIDGETS OFF)
endif()
set(pavline_sdk_target_names)
foreach(pair IN LISTS pavline_sdk_targets)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 target)
  list(GET pair 1 export_name)
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name})
  list(APPEND pavline_sdk_target_names ${target})
endforeach()

target_include_directories(pvabi INTERFACE $<INSTALL_INTERFACE:${PAVLINE_INSTALL_INCLUDEDIR}>)
target_include_directories(pvsupport INTERFACE $<INSTALL_INTERFACE:${PAVLINE_INSTALL_INCLUDEDIR}>)
set_target_properties(Pavline cvsharemem CVPlatFormAPI ZIVIVodOVU PROPERTIES INSTALL_RPATH "$ORIGIN")
if(PAVLINE_SDK_HAS_QTWIDGETS)
  set_target_properties(pvqtwidgets PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(FILES ${PROJECT_SOURCE_DIR}/widgetset/qt/qt_widget_set.h ${PROJECT_SOURCE_DIR}/widgetset/qt/qt_api.h
    DESTINATION ${PAVLINE_INSTALL_INCLUDEDIR}/widgetset/qt)
endif()

install(TARGETS ${pavline_sdk_target_names}
  EXPORT PavlineTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# ---- Headers ---------------------------------------------------------------------------
install(DIRECTORY ${PROJECT_SOURCE_DIR}/abi/
  DESTINATION ${PAVLINE_INSTALL_INCLUDEDIR}/abi
  FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_BINARY_DIR}/generated/abi/version.h DESTINATION ${PAVLINE_INSTALL_INCLUDEDIR}/abi)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/support/
  DESTINATION ${PAVLINE_INSTALL_INCLUDEDIR}/support
  FILES_MATCHING PATTERN "*.h")
# The component layer's public headers: the classes of the objects in the slots.
install(FILES
  ${PROJECT_SOURCE_DIR}/gui/application.h
  ${PROJECT_SOURCE_DIR}/gui/child_list.h
  ${PROJECT_SOURCE_DIR}/gui/component.h
  ${PROJECT_SOURCE_DIR}/gui/control.h
  ${PROJECT_SOURCE_DIR}/gui/errors.h
  ${PROJECT_SOURCE_DIR}/gui/forms.h
  ${PROJECT_SOURCE_DIR}/gui/image_list.h
  ${PROJECT_SOURCE_DIR}/gui/popup_menu.h
  ${PROJECT_SOURCE_DIR}/gui/skin.h
  ${PROJECT_SOURCE_DIR}/gui/tree_view.h
  ${PROJECT_SOURCE_DIR}/gui/types.h
  ${PROJECT_SOURCE_DIR}/gui/widget_set.h
  DESTINATION ${PAVLINE_INSTALL_INCLUDEDIR}/gui)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/kit/
  DESTINATION ${PAVLINE_INSTALL_INCLUDEDIR}/kit
  FILES_MATCHING PATTERN "*.h")
install(FILES
  ${PROJECT_SOURCE_DIR}/host/appif/appinterface.h
  ${PROJECT_SOURCE_DIR}/host/appif/shared_library.h
  DESTINATION ${PAVLINE_INSTALL_INCLUDEDIR}/host/appif)

install(FILES
  ${PROJECT_SOURCE_DIR}/os/child_process.h
  ${PROJECT_SOURCE_DIR}/os/console.h
  ${PROJECT_SOURCE_DIR}/os/library.h
  ${PROJECT_SOURCE_DIR}/os/process.h
  ${PROJECT_SOURCE_DIR}/os/temporary_folder.h
  DESTINATION ${PAVLINE_INSTALL_INCLUDEDIR}/os)
if(PAVLINE_SDK_HAS_WIN32WIDGETS)
  install(FILES ${PROJECT_SOURCE_DIR}/widgetset/win32/win32_widget_set.h
    ${PROJECT_SOURCE_DIR}/widgetset/win32/export.h
    ${PROJECT_SOURCE_DIR}/widgetset/win32/wide_text.h
    DESTINATION ${PAVLINE_INSTALL_INCLUDEDIR}/widgetset/win32)
endif()
# Every DLL a Windows host needs beside its executable (the package lists them as
# Pavline_RUNTIME_DLLS): the library, the process's DLLs, the Win32 widget set and
# the GCC runtime.  ELF libraries find each other through their RPATH instead.
set(PAVLINE_SDK_RUNTIME_DLL_NAMES)
if(WIN32)
  set(PAVLINE_SDK_FOR_WINDOWS ON)
else()
  set(PAVLINE_SDK_FOR_WINDOWS OFF)
endif()
if(WIN32)
  # Beside the DLLs: the GCC runtime they import; with the import libraries: the export table.
  install(FILES ${PAVLINE_GCC_RUNTIME_DLLS} DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/boundary/Pavline.def DESTINATION ${CMAKE_INSTALL_LIBDIR})
  # The toolchain a host developer cross-builds with, as this build did.
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/mingw-i686.cmake DESTINATION ${PAVLINE_INSTALL_TOOLCHAINDIR})
  foreach(target Pavline cvsharemem CVPlatFormAPI ZIVIVodOVU pvwin32widgets)
    if(TARGET ${target})
      get_target_property(output_name ${target} OUTPUT_NAME)
      if(NOT output_name)
        set(output_name ${target})
      endif()
      list(APPEND PAVLINE_SDK_RUNTIME_DLL_NAMES ${output_name}.dll)
    endif()
  endforeach()
  foreach(dll IN LISTS PAVLINE_GCC_RUNTIME_DLLS)
    get_filename_component(dll_name ${dll} NAME)
    list(APPEND PAVLINE_SDK_RUNTIME_DLL_NAMES ${dll_name})
  endforeach()
endif()

# ---- The host database's tables --------------------------------------------------------
install(FILES ${PROJECT_SOURCE_DIR}/schema/sqlite.sql ${PROJECT_SOURCE_DIR}/schema/postgres.sql
  DESTINATION ${PAVLINE_INSTALL_SCHEMADIR})

# ---- CMake package -------------------------------------------------------------------------
install(EXPORT PavlineTargets NAMESPACE Pavline:: DESTINATION ${PAVLINE_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/PavlineConfig.cmake.in
  ${PROJECT_BINARY_DIR}/generated/PavlineConfig.cmake
  INSTALL_DESTINATION ${PAVLINE_INSTALL_CMAKEDIR}
  PATH_VARS PAVLINE_INSTALL_SCHEMADIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/generated/PavlineConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/generated/PavlineConfig.cmake
  ${PROJECT_BINARY_DIR}/generated/PavlineConfigVersion.cmake
  DESTINATION ${PAVLINE_INSTALL_CMAKEDIR})

# ---- pkg-config -----------------------------------------------------------------------------
# Written when installing, with the prefix the install goes to made absolute, so every path
# pkg-config gives is plain (no "/../", no "//").  A prefix moved afterwards is found again
# with pkg-config's --define-prefix.  DESTDIR stages the files without changing what they say.
# Not for Windows: its flags are ELF ones (-rdynamic, -ldl), and a module's stdcall export
# needs the link options Pavline::records carries; the CMake package serves Windows.
if(WIN32)
  return()
endif()
set(PAVLINE_PC_LIBRARY "\${libdir}/libPavline.so.${PROJECT_VERSION_MAJOR}")
set(PAVLINE_PC_PREFIX "@PAVLINE_PC_PREFIX@")  # filled in at install time
set(pavline_pc_files pavline pavline-host)
if(PAVLINE_SDK_HAS_QTWIDGETS)
  list(APPEND pavline_pc_files pavline-qtwidgets)
endif()
foreach(pc_file IN LISTS pavline_pc_files)
  set(pc_template ${PROJECT_BINARY_DIR}/generated/pkgconfig/${pc_file}.pc.in)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc_file}.pc.in ${pc_template}.unexpanded @ONLY)
  file(GENERATE OUTPUT ${pc_template} INPUT ${pc_template}.unexpanded)
  install(CODE "
    get_filename_component(PAVLINE_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
    configure_file(\"${pc_template}\" \"${PROJECT_BINARY_DIR}/generated/pkgconfig/${pc_file}.pc\" @ONLY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${PAVLINE_INSTALL_PKGCONFIGDIR}\" TYPE FILE
         FILES \"${PROJECT_BINARY_DIR}/generated/pkgconfig/${pc_file}.pc\")")
endforeach()
