# Run by cmake --install: installs the manual pages of man_sources (as the build filled them
# in) into man_dir with the data directory under the prefix being installed to (which
# --prefix may set apart from the configured one) in place of the default
# /usr/local/share/tindral that the sources show. The pages are written straight to where
# they go, so that an install run as root leaves nothing of its own in the build folder.
set(datadir "${man_datadir}")
if(NOT IS_ABSOLUTE "${datadir}")
  set(datadir "${CMAKE_INSTALL_PREFIX}/${datadir}")
endif()
# As roff text: a backslash is \e, a hyphen in a path is the minus sign \-.
string(REPLACE "\\" "\\e" roff "${datadir}/tindral")
string(REPLACE "-" "\\-" roff "${roff}")
set(man_dest "${man_dir}")
if(NOT IS_ABSOLUTE "${man_dest}")
  set(man_dest "${CMAKE_INSTALL_PREFIX}/${man_dest}")
endif()
set(man_dest "$ENV{DESTDIR}${man_dest}")
file(MAKE_DIRECTORY "${man_dest}")
foreach(page IN LISTS man_sources)
  file(READ "${page}" text)
  string(REPLACE "/usr/local/share/tindral" "${roff}" text "${text}")
  get_filename_component(name "${page}" NAME)
  set(dest "${man_dest}/${name}")
  message(STATUS "Installing: ${dest}")
  file(WRITE "${dest}" "${text}")
  file(CHMOD "${dest}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  # Listed with the files that cmake installs itself, for the install manifest.
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${dest}")
endforeach()
