# What `cmake --install` puts where, the checks of the desktop files, and the
# Debian package (`cpack -G DEB`).
#
#   bin/                       the programs a user starts (on PATH): zub, the
#                              game (the launcher and its activities), and the
#                              tools
#   share/zub/                 the pictures (.cpr), read only
#   share/applications/, share/metainfo/, share/icons/hicolor/, share/man/
#                              the desktop entry, its metainfo, icons, manual
#                              pages (zub.6, zub-print.1, zub-report.1)
#   share/doc/zub/             README.md (the players' README of dist/), LICENSE,
#                              copyright and changelog
include(GNUInstallDirs)

# --- Debian's hardening ------------------------------------------------------
# Every program is built with the hardening flags Debian builds its
# packages with (dpkg-buildflags with hardening=+all): a stronger stack
# protector, fortified C library calls, format checks, and relocations read
# only and bound at start (-z relro, -z now); the compiler makes position
# independent executables already.  Fortified calls need the optimiser, so a
# Debug build goes without them; a compiler that fortifies on its own (as
# Ubuntu's does) is told the level once.  The web build (WebAssembly) has
# no stack protector and no ELF relocations, so it goes without them.
option(ZUB_HARDENING "Build with the hardening flags of Debian's packages" ON)
if(ZUB_HARDENING AND NOT EMSCRIPTEN)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
                      "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()

set(ZUB_APP_ID io.github.oldzuber.Zub)
set(ZUB_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/zub)
# The pictures' folder as seen from an installed zub, so that it finds them
# wherever the tree was installed or unpacked.
file(RELATIVE_PATH ZUB_DATA_DIR_FROM_PROGRAM_DIR ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/zub)

# Every program an install carries, by target name, in one place: all go
# to bin/.
set(ZUB_USER_PROGRAMS zub zub-print zub-report)
# Developer tools, installed only on request: cmake --install BUILD --component dev
set(ZUB_DEV_PROGRAMS cprtool)

# Called at the end of the top CMakeLists.txt, once every target exists.
# Also makes the target zub_game: what an install needs built, without the
# tests, the benchmarks and the tools the build does not use (scripts/run
# builds only that).
function(zub_install_programs)
  _zub_targets(user ${ZUB_USER_PROGRAMS})
  _zub_targets(dev ${ZUB_DEV_PROGRAMS})
  _zub_targets(pictures zub_pictures)
  add_custom_target(zub_game)
  add_dependencies(zub_game zub_compressed_docs)
  if(user OR pictures)
    add_dependencies(zub_game ${user} ${pictures})
  endif()
  if(user)
    install(TARGETS ${user} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  if(dev)
    install(TARGETS ${dev} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT dev EXCLUDE_FROM_ALL)
  endif()
endfunction()

# The targets among the names given; a missing one is an error unless the
# build leaves parts out on purpose (ZUB_SKIP).
function(_zub_targets out)
  set(found)
  foreach(name ${ARGN})
    if(TARGET ${name})
      list(APPEND found ${name})
    elseif(NOT ZUB_SKIP)
      message(FATAL_ERROR "No target ${name}, which cmake/ZubInstall.cmake lists for installing")
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# --- desktop integration ------------------------------------------------------
set(_dist ${PROJECT_SOURCE_DIR}/dist)
install(FILES ${_dist}/${ZUB_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_dist}/${ZUB_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Manual pages and the changelog are installed compressed, as distributions
# keep them (gzip -n: no name or time inside, so the same page gives the same
# bytes in every build).
set(_zub_man_pages zub.6 zub-print.1 zub-report.1)
set(_compressed)
foreach(file ${_zub_man_pages} changelog)
  set(_gz ${CMAKE_BINARY_DIR}/docs/${file}.gz)
  add_custom_command(OUTPUT ${_gz}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/docs
                     COMMAND sh -c "gzip -9nc '${_dist}/${file}' > '${_gz}'"
                     DEPENDS ${_dist}/${file} VERBATIM)
  list(APPEND _compressed ${_gz})
endforeach()
add_custom_target(zub_compressed_docs ALL DEPENDS ${_compressed})
foreach(page ${_zub_man_pages})
  string(REGEX REPLACE ".*\\.([0-9])$" "\\1" _section ${page})
  install(FILES ${CMAKE_BINARY_DIR}/docs/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${_section})
endforeach()
# The icons are drawn from the artwork by tools/desktop/make_icons.py and kept
# in dist/icons/hicolor, laid out as the theme wants them.
install(DIRECTORY ${_dist}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
# The README for players (dist/README.md); the developers' README stays in
# the source.
install(FILES ${_dist}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${_dist}/copyright
              ${CMAKE_BINARY_DIR}/docs/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The desktop files checked with the tools desktops and distributions check
# them with, and the committed icons against the artwork.  A check whose tool
# is missing is reported as skipped.
if(BUILD_TESTING)
  set(_check ${_dist}/check.sh)
  add_test(NAME dist.desktop_entry COMMAND sh ${_check} desktop ${_dist}/${ZUB_APP_ID}.desktop)
  add_test(NAME dist.metainfo COMMAND sh ${_check} metainfo ${_dist}/${ZUB_APP_ID}.metainfo.xml)
  foreach(page ${_zub_man_pages})
    add_test(NAME dist.man_page.${page} COMMAND sh ${_check} man ${_dist}/${page})
    list(APPEND _man_tests dist.man_page.${page})
  endforeach()
  add_test(NAME dist.icons_match_artwork COMMAND sh ${_check} icons ${_dist}/icons)
  set_tests_properties(dist.desktop_entry dist.metainfo ${_man_tests} dist.icons_match_artwork
                       PROPERTIES SKIP_RETURN_CODE 77)
endif()

# --- the Debian package ---------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zub)
set(CPACK_PACKAGE_VENDOR "The Zub developers")
set(CPACK_PACKAGE_CONTACT "The Zub developers <zub@oldzuber.invalid>" CACHE STRING
    "Maintainer written into the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arithmetic practice for young children with Old Zuber")
set(CPACK_PACKAGE_DESCRIPTION "Zub is an arithmetic package for young children, first made for 1980s PCs
and rebuilt for Linux.  Its host, Old Zuber, greets the child by name and
offers a menu of activities: Blokkit, a guided column-addition lesson with
blocks, Gapzo, a guided column-subtraction lesson, Tottle, number bonds and
adding across ten, and Pairvo, a pairs game of sums.  The child earns a
certificate that can be printed.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# An educational program: Debian's games section is for games kept in
# /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link (SDL2, libpng, and whatever joins them) are
# read off the built programs by dpkg-shlibdeps (package dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Printouts go to a PDF file without them; to reach a printer they go
# through the print service, and the menu entry's actions open the report
# and the certificates' folder with xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/oldzuber/zub)
include(CPack)
