# Debian's hardening flags, as dpkg-buildflags gives them (with bind-now), for
# every build but the sanitizer one, so that the tests run on the code that is
# packaged.  The build type keeps choosing -O and -g: the numeric model's
# results are tested at the optimisation the build type sets.
option(QUORVEL_HARDENING "Build with Debian's hardening flags from dpkg-buildflags" ON)
if(QUORVEL_HARDENING AND NOT QUORVEL_SANITIZE)
  find_program(QUORVEL_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT QUORVEL_DPKG_BUILDFLAGS)
    message(STATUS "dpkg-buildflags not found (it is in Debian's dpkg-dev): building without the hardening flags")
  endif()
endif()
if(QUORVEL_HARDENING AND NOT QUORVEL_SANITIZE AND QUORVEL_DPKG_BUILDFLAGS)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+bindnow
              ${QUORVEL_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*)$")
    if(CMAKE_BUILD_TYPE STREQUAL "Debug")
      # Fortified functions need an optimising build.
      list(FILTER flags EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
    endif()
    if(kind STREQUAL "LDFLAGS")
      add_link_options(${flags})
    else()
      add_compile_options(${flags})
    endif()
  endforeach()
endif()
