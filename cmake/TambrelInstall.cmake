# Install rules for the whole system, included at the end of the top-level
# CMakeLists.txt once every target exists.
#
# Layout (GNUInstallDirs, paths relative to the prefix):
#   bin/TambrelMM                  -> ../libexec/tambrel/TambrelMM (symlink)
#   bin/regsvr
#   libexec/tambrel/               the player's own folder: the program, its
#                                  manifest, ondulet.html/.gif, sample songs
#   lib/libformsrt.so.2            the forms run time (SONAME libformsrt.so.2)
#   lib/formsrt/libzykScroller.so  the control module
#   lib/libtambrel_{media,dialogs,browser}.a  the platform components
#   include/formsrt/{core,forms,gdi}/, include/formsrt/formsrt_export.h,
#   include/formsrt/ole/{abi,registry,host,control}/,
#   include/zykScroller/            <zykScroller/ids.h>, the typed control
#   include/tambrel/{media,dialogs,browser}/  <tambrel/media/mmcontrol.h>
#   lib/cmake/{formsrt,zykScroller,TambrelComponents}/  packages for other hosts
#   lib/pkgconfig/{formsrt,zykScroller,tambrel-components}.pc  the same for
#                                  builds without CMake
#   share/applications, share/icons/hicolor, share/metainfo
#
# The player's folder holds everything it reads "from the folder of the
# program", and the manifest there names the control module by a path
# relative to that folder, so the installed player runs with nothing
# registered, whatever the prefix.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TAMBREL_APP_ID org.tambrel.TambrelMM)
set(TAMBREL_PLAYER_DIR ${CMAKE_INSTALL_LIBEXECDIR}/tambrel)
set(TAMBREL_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/formsrt)
set(TAMBREL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake)

# A path from one installed folder to another; both are taken under the same
# prefix, so the result holds for any prefix given at install time.
function(tambrel_relative_path out from to)
  file(RELATIVE_PATH rel /prefix/${from} /prefix/${to})
  string(REGEX REPLACE "/$" "" rel "${rel}")
  if(rel STREQUAL "")
    set(rel .)
  endif()
  set(${out} ${rel} PARENT_SCOPE)
endfunction()

# tambrel_install_package(<name> [VERSION v] [PATH_VARS ...]): the package's
# config file from packaging/<name>Config.cmake.in, its version file (the
# project's version unless given), both installed.
function(tambrel_install_package name)
  cmake_parse_arguments(P "" "VERSION" "PATH_VARS" ${ARGN})
  if(NOT P_VERSION)
    set(P_VERSION ${PROJECT_VERSION})
  endif()
  set(out ${CMAKE_BINARY_DIR}/packaging)
  set(path_vars)
  if(P_PATH_VARS)
    set(path_vars PATH_VARS ${P_PATH_VARS})
  endif()
  configure_package_config_file(${PROJECT_SOURCE_DIR}/packaging/${name}Config.cmake.in
    ${out}/${name}Config.cmake
    INSTALL_DESTINATION ${TAMBREL_CMAKE_DIR}/${name}
    ${path_vars})
  write_basic_package_version_file(${out}/${name}ConfigVersion.cmake
    VERSION ${P_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${out}/${name}Config.cmake ${out}/${name}ConfigVersion.cmake
    DESTINATION ${TAMBREL_CMAKE_DIR}/${name} COMPONENT development)
endfunction()

# tambrel_install_pkgconfig(<name>): packaging/<name>.pc.in, its prefix
# taken from the folder the file is installed in, so any prefix holds.
function(tambrel_install_pkgconfig name)
  set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  tambrel_relative_path(PC_PREFIX_FROM_PCDIR ${pc_dir} .)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${name}.pc.in
    ${CMAKE_BINARY_DIR}/packaging/${name}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${name}.pc
    DESTINATION ${pc_dir} COMPONENT development)
endfunction()

# Each installed binary finds libformsrt from its own folder.
function(tambrel_install_rpath target dir)
  tambrel_relative_path(rel ${dir} ${CMAKE_INSTALL_LIBDIR})
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${rel}")
endfunction()

# --- The forms run time and its package -------------------------------------
# A developer may configure a subset of the modules; only what exists installs.
if(TARGET formsrt)
  install(TARGETS formsrt EXPORT formsrtTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  # The public headers folder by folder, as the layers and ole's own stack
  # stand.
  foreach(folder core forms gdi ole/abi ole/registry ole/host ole/control)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/runtime/include/formsrt/${folder}/
      DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/formsrt/${folder} COMPONENT development
      FILES_MATCHING PATTERN "*.h")
  endforeach()
  install(FILES ${PROJECT_BINARY_DIR}/runtime/include/formsrt/formsrt_export.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/formsrt COMPONENT development)

  if(TARGET regsvr)
    tambrel_install_rpath(regsvr ${CMAKE_INSTALL_BINDIR})
    install(TARGETS regsvr EXPORT formsrtTargets
      RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
  endif()

  install(EXPORT formsrtTargets NAMESPACE formsrt::
    DESTINATION ${TAMBREL_CMAKE_DIR}/formsrt COMPONENT development)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/FormsrtManifest.cmake
    DESTINATION ${TAMBREL_CMAKE_DIR}/formsrt COMPONENT development)
  install(FILES ${CMAKE_BINARY_DIR}/runtime/include/formsrt/version.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/formsrt COMPONENT development)
  tambrel_install_package(formsrt VERSION ${FORMSRT_VERSION})
  tambrel_install_pkgconfig(formsrt)
endif()

# --- The control module, its identities and its package -----------------------
if(TARGET zykScroller)
  tambrel_install_rpath(zykScroller ${TAMBREL_MODULE_DIR})
  target_include_directories(zykScroller_ids INTERFACE
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  set_target_properties(zykScroller_ids PROPERTIES EXPORT_NAME ids)
  install(TARGETS zykScroller EXPORT zykScrollerTargets
    LIBRARY DESTINATION ${TAMBREL_MODULE_DIR} COMPONENT runtime)
  install(TARGETS zykScroller_ids EXPORT zykScrollerTargets)
  install(FILES ${ZYKSCROLLER_IDS_HEADER}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zykScroller COMPONENT development)

  # The typed control: its header is also a source of each user's AUTOMOC.
  set_target_properties(zykScroller_scroller PROPERTIES EXPORT_NAME scroller)
  target_sources(zykScroller_scroller INTERFACE
    $<INSTALL_INTERFACE:$<INSTALL_PREFIX>/${CMAKE_INSTALL_INCLUDEDIR}/zykScroller/scroller.h>)
  target_include_directories(zykScroller_scroller INTERFACE
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  install(TARGETS zykScroller_scroller EXPORT zykScrollerTargets)
  install(FILES ${PROJECT_SOURCE_DIR}/zykScroller/include/zykScroller/scroller.h
    ${PROJECT_SOURCE_DIR}/zykScroller/include/zykScroller/scrollerwidget.h
    ${ZYKSCROLLER_WIDGET_EXPORT_HEADER}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zykScroller COMPONENT development)
  # The widget library, and Designer's plugin where Qt's plugin folder is.
  tambrel_install_rpath(zykScroller_widget ${CMAKE_INSTALL_LIBDIR})
  install(TARGETS zykScroller_widget EXPORT zykScrollerTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  if(TARGET zykScroller_designer)
    set(designer_dir ${QT6_INSTALL_PLUGINS}/designer)
    tambrel_install_rpath(zykScroller_designer ${designer_dir})
    install(TARGETS zykScroller_designer
      LIBRARY DESTINATION ${designer_dir} COMPONENT development)
  endif()
  tambrel_install_pkgconfig(zykScroller-widget)

  install(EXPORT zykScrollerTargets NAMESPACE zykScroller::
    DESTINATION ${TAMBREL_CMAKE_DIR}/zykScroller COMPONENT development)
  set(ZYKSCROLLER_MODULE_FILE ${TAMBREL_MODULE_DIR}/libzykScroller.so)
  tambrel_install_package(zykScroller PATH_VARS ZYKSCROLLER_MODULE_FILE)
  tambrel_install_pkgconfig(zykScroller)
endif()

# --- The platform components and their package -------------------------------
# Static libraries, already inside the player; installed with their headers
# for a program that wants the same media bar, Open dialog or page view.
set(tambrel_components)
# The wave-audio device, under the media bar and usable alone (Qt's core only);
# its headers come with the media component's.
if(TARGET tambrel_wave_device)
  set_target_properties(tambrel_wave_device PROPERTIES EXPORT_NAME wavedevice)
  install(TARGETS tambrel_wave_device EXPORT TambrelComponentsTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endif()
foreach(component media dialogs browser)
  if(TARGET tambrel_${component})
    list(APPEND tambrel_components ${component})
    set_target_properties(tambrel_${component} PROPERTIES EXPORT_NAME ${component})
    install(TARGETS tambrel_${component} EXPORT TambrelComponentsTargets
      ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
      INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/components/${component}/include/
      DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
  endif()
endforeach()
if(tambrel_components)
  install(EXPORT TambrelComponentsTargets NAMESPACE Tambrel::
    DESTINATION ${TAMBREL_CMAKE_DIR}/TambrelComponents COMPONENT development)
  tambrel_install_package(TambrelComponents)
  tambrel_install_pkgconfig(tambrel-components)
endif()

# --- The player, in its own folder --------------------------------------------
if(TARGET TambrelMM)
  tambrel_install_rpath(TambrelMM ${TAMBREL_PLAYER_DIR})
  install(TARGETS TambrelMM RUNTIME DESTINATION ${TAMBREL_PLAYER_DIR} COMPONENT runtime)

  # The build's manifest names the module beside the program; this one names
  # it where the install put it.
  tambrel_relative_path(module_from_player ${TAMBREL_PLAYER_DIR} ${TAMBREL_MODULE_DIR})
  formsrt_add_manifest(TambrelMM CLASS ${ZYKSCROLLER_CLASS_ID} PROGID ${ZYKSCROLLER_PROG_ID}
    MODULE ${module_from_player}/libzykScroller.so
    OUTPUT ${CMAKE_BINARY_DIR}/packaging/TambrelMM.manifest)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/TambrelMM.manifest
    DESTINATION ${TAMBREL_PLAYER_DIR} COMPONENT runtime)

  # The page and the sample songs the build writes beside the program.
  install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/
    DESTINATION ${TAMBREL_PLAYER_DIR} COMPONENT runtime
    FILES_MATCHING PATTERN "ondulet.html" PATTERN "ondulet.gif" PATTERN "*.wav")

  # The command on the user's path is a link: the program still finds its
  # folder, since it reads its own path through /proc/self/exe.
  tambrel_relative_path(player_from_bin ${CMAKE_INSTALL_BINDIR} ${TAMBREL_PLAYER_DIR})
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/TambrelMM\")
    message(STATUS \"Installing: \${link}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK \"${player_from_bin}/TambrelMM\" \"\${link}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${link}\")
  " COMPONENT runtime)
endif()

add_subdirectory(${PROJECT_SOURCE_DIR}/packaging ${CMAKE_BINARY_DIR}/packaging)
