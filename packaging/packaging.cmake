# Installation (cmake --install) and the Debian package (cpack -G DEB in the
# build folder): the four programs with their manual pages, the desktop entry, the
# AppStream metainfo, the icons, the examples, the copyright and the changelog.
include(GNUInstallDirs)
set(QUORVEL_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS quorvel-batch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(QUORVEL_GUI)
  install(TARGETS quorvel quorvel-plot quorvel-plan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${QUORVEL_PACKAGING}/org.quorvel.quorvel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${QUORVEL_PACKAGING}/org.quorvel.quorvel.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # The icon: drawn as SVG (gui/icons/quorvel.svg), rendered to PNG at the
  # sizes of the hicolor theme; the PNGs are also the window's icon (with the
  # 32 x 32 picture of gui/quorvel.xpm for the small size).
  find_program(QUORVEL_RSVG_CONVERT rsvg-convert)
  if(NOT QUORVEL_RSVG_CONVERT)
    message(FATAL_ERROR "rsvg-convert not found: install librsvg2-bin (bash tools/setup.sh does)")
  endif()
  set(QUORVEL_ICON ${CMAKE_SOURCE_DIR}/gui/icons/quorvel.svg)
  set(qrc_files)
  foreach(size 48 64 128 256)
    set(folder ${CMAKE_BINARY_DIR}/icons/${size}x${size})
    add_custom_command(OUTPUT ${folder}/quorvel.png
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${QUORVEL_RSVG_CONVERT} -w ${size} -h ${size} -o ${folder}/quorvel.png ${QUORVEL_ICON}
      DEPENDS ${QUORVEL_ICON} VERBATIM)
    string(APPEND qrc_files "  <file alias=\"quorvel-${size}.png\">${folder}/quorvel.png</file>\n")
    install(FILES ${folder}/quorvel.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${QUORVEL_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/icons/quorvel_icons.qrc
       CONTENT "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/quorvel/icons\">\n${qrc_files}</qresource>\n</RCC>\n")
  qt6_add_resources(QUORVEL_ICON_SOURCES ${CMAKE_BINARY_DIR}/icons/quorvel_icons.qrc)
  target_sources(quorvel_gui PRIVATE ${QUORVEL_ICON_SOURCES})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        PATTERN .gitattributes EXCLUDE)
install(FILES ${QUORVEL_PACKAGING}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})


# Manual pages (every docs/man/*.1) and the changelog, compressed as
# Debian wants them: gzip -9 without a name or time stamp.
file(GLOB QUORVEL_MAN_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/*.1)
set(compressed)
foreach(source ${QUORVEL_MAN_PAGES} ${QUORVEL_PACKAGING}/changelog)
  get_filename_component(name ${source} NAME)
  if(name STREQUAL "changelog")
    # A native package: the project packages itself, so its changelog is
    # changelog.gz (a Debian revision would call for changelog.Debian.gz).
    set(output ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
    install(FILES ${output} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  else()
    set(output ${CMAKE_BINARY_DIR}/man/${name}.gz)
    install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man ${CMAKE_BINARY_DIR}/packaging
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${source} ${output}
    DEPENDS ${source} VERBATIM)
  list(APPEND compressed ${output})
endforeach()
add_custom_target(quorvel_compressed_docs ALL DEPENDS ${compressed})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "quorvel developers")
set(CPACK_PACKAGE_CONTACT "quorvel developers <quorvel@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "place of a body in the local sky from four almanac positions")
set(CPACK_PACKAGE_DESCRIPTION "Type a body's apparent right ascension, declination and distance at 0h UTC
on four consecutive tabulated dates and the place of view; quorvel fits a
cubic and writes a text table of direction, elevation, cotangent of the
elevation, apparent diameter and refraction or distance; it can fill the
positions itself from Swiss Ephemeris. quorvel-batch plays the same inputs
from an action file, without a window; quorvel-plot draws an output file as a
sky chart and an elevation chart (PNG or SVG); quorvel-plan plans a night for
many bodies: their rise, transit and set and the windows in which they stand
high enough in a dark sky, as a table, CSV, iCalendar, a chart and a page.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(QUORVEL_GUI)
  # The window needs a platform plugin, which no library links to; its layout
  # is measured in Arial's metrics (Liberation Sans has them) and the run-time
  # error report is written in Japanese (IPA Gothic has its characters).
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation, fonts-ipafont-gothic")
endif()
# The built-in almanac reads the ephemeris files of swe-basic-data at run time,
# the time zones of the place fill the zoneinfo files of tzdata.
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS ${CPACK_DEBIAN_PACKAGE_DEPENDS} swe-basic-data tzdata)
# Before packaging: the tools that compute the library dependencies are there,
# and the staged programs lose their .comment and .note sections.
# After: the package's Depends names the libraries the programs link, or the
# package is removed and packaging fails.
set(CPACK_PRE_BUILD_SCRIPTS ${QUORVEL_PACKAGING}/check_package.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${QUORVEL_PACKAGING}/check_package.cmake)
set(CPACK_QUORVEL_GUI ${QUORVEL_GUI})
include(CPack)
