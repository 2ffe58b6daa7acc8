# What an install holds and the Debian package CPack makes of it: the four
# programs, a manual page for each in section 6, a desktop entry that opens
# bell_play in a terminal, the README and the copyright file, and the server's
# systemd units, installed but not enabled: one for the table on port 4040,
# and a template whose instance is the port of a table beside it. A Windows build makes its setup
# program and .zip instead.
if(WIN32)
  include(cmake/packaging_windows.cmake)
  return()
endif()
set(BELL_PROGRAM_DIR bin CACHE STRING "Where the programs go under the install prefix (games for the package)")
set(BELL_SYSTEMD_DIR lib/systemd/system CACHE STRING "Where the server's unit goes under the install prefix")

install(TARGETS bell_server bell_client bell_bot bell_play RUNTIME DESTINATION ${BELL_PROGRAM_DIR})

# Debian keeps manual pages compressed.
find_program(GZIP gzip REQUIRED)
foreach(page bell_server bell_client bell_bot bell_play)
  set(source ${CMAKE_SOURCE_DIR}/dist/man/${page}.6)
  set(packed ${CMAKE_BINARY_DIR}/man/${page}.6.gz)
  add_custom_command(OUTPUT ${packed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${GZIP} -9nc ${source} > ${packed}
    DEPENDS ${source} VERBATIM)
  list(APPEND manual_pages ${packed})
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${manual_pages})
install(FILES ${manual_pages} DESTINATION share/man/man6)
install(FILES README.md docs/hosting.md dist/debian/copyright DESTINATION share/doc/bell-game)
set(BELL_PLAY_PATH ${CMAKE_INSTALL_PREFIX}/${BELL_PROGRAM_DIR}/bell_play)
configure_file(dist/desktop/bell-play.desktop ${CMAKE_BINARY_DIR}/bell-play.desktop @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/bell-play.desktop DESTINATION share/applications)
# The unit names the server where this install puts it.
set(BELL_SERVER_PATH ${CMAKE_INSTALL_PREFIX}/${BELL_PROGRAM_DIR}/bell_server)
configure_file(dist/systemd/bell-server.service ${CMAKE_BINARY_DIR}/bell-server.service @ONLY)
# The template is the same unit on the port its instance names, so that every
# table a host runs has the same options and the same confinement.
file(READ dist/systemd/bell-server.service plain_unit)
string(REPLACE "on TCP port 4040" "on TCP port %i" template_unit "${plain_unit}")
string(REPLACE "=@BELL_SERVER_PATH@ " "=@BELL_SERVER_PATH@ --port %i " template_unit "${template_unit}")
if(NOT template_unit MATCHES "TCP port %i" OR NOT template_unit MATCHES "--port %i ")
  message(FATAL_ERROR "dist/systemd/bell-server.service no longer names port 4040 and the server where the template puts its instance")
endif()
file(WRITE ${CMAKE_BINARY_DIR}/bell-server@.service.in "${template_unit}")
configure_file(${CMAKE_BINARY_DIR}/bell-server@.service.in ${CMAKE_BINARY_DIR}/bell-server@.service @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/bell-server.service ${CMAKE_BINARY_DIR}/bell-server@.service
  DESTINATION ${BELL_SYSTEMD_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bell-game)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_CONTACT "bell-game developers <bell-game@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "four-player fruit-card bell game for text consoles")
# The synopsis comes from the summary; this is the long description after it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A networked card game for four in the terminal: the players flip fruit
cards in turn and the first to ring the bell on five of a fruit takes the
piles. bell_play starts a game against computer players in one step, or
hosts a table for friends on the local network; bell_server hosts a table on
TCP port 4040, bell_client is the player's program and bell_bot a computer
player with three levels. The game speaks Korean.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
include(CPack)
