# Run by cpack before and after it makes the package (CPACK_PRE_BUILD_SCRIPTS,
# CPACK_POST_BUILD_SCRIPTS): a package whose dependencies could not be worked
# out is never left behind.
if(NOT DEFINED CPACK_PACKAGE_FILES)
  # Before (the files are staged): dpkg-shlibdeps (dpkg-dev) and file compute
  # the Depends of the programs; without them cpack would write a package that
  # cannot run.
  foreach(tool dpkg-shlibdeps file)
    find_program(found_${tool} ${tool})
    if(NOT found_${tool})
      message(FATAL_ERROR "quorvel: ${tool} is missing, so the package's dependencies cannot be "
                          "computed; install dpkg-dev and file (bash tools/setup.sh does)")
    endif()
  endforeach()
  # The staged programs, stripped already, lose the sections Debian's own
  # packages drop too (compiler idents, build notes).
  file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/*")
  foreach(program ${programs})
    execute_process(COMMAND objcopy --remove-section=.comment --remove-section=.note "${program}"
                    COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  return()
endif()

# After: every package file's Depends names the C++ run time and, with the
# window, the Qt libraries the programs link.
set(needed libc6 libstdc\\+\\+6 libswe2.0 liberfa1 swe-basic-data libgeonames0 libdate-tz3 tzdata)
if(CPACK_QUORVEL_GUI)
  # quorvel-plan (built with the window) writes its calendars with libical.
  list(APPEND needed libical3 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 qt6-qpa-plugins fonts-liberation
       fonts-ipafont-gothic)
endif()
foreach(package_file ${CPACK_PACKAGE_FILES})
  execute_process(COMMAND dpkg-deb -f ${package_file} Depends OUTPUT_VARIABLE depends
                  RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
  foreach(package ${needed})
    if(failed OR NOT depends MATCHES "(^|, )${package}( |,|$)")
      file(REMOVE ${package_file})
      message(FATAL_ERROR "quorvel: the package's Depends (${depends}) does not name ${package}; "
                          "removed ${package_file}")
    endif()
  endforeach()
endforeach()
