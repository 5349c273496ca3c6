# Run by cmake --install: installs the manual pages of man_sources into man_dir with the data
# directory under the prefix being installed to (which --prefix may set apart from the
# configured one) in place of the default /usr/local/share/tindral that the sources show.
# The pages are written first under man_out, in a folder of this prefix's own, so that two
# installs from one build to different prefixes at once cannot take each other's pages.
set(datadir "${man_datadir}")
if(NOT IS_ABSOLUTE "${datadir}")
  set(datadir "${CMAKE_INSTALL_PREFIX}/${datadir}")
endif()
# As roff text: a backslash is \e, a hyphen in a path is the minus sign \-.
string(REPLACE "\\" "\\e" roff "${datadir}/tindral")
string(REPLACE "-" "\\-" roff "${roff}")
string(SHA1 tag "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(man_out "${man_out}/${tag}")
file(MAKE_DIRECTORY "${man_out}")
set(pages)
foreach(page IN LISTS man_sources)
  file(READ "${page}" text)
  string(REPLACE "/usr/local/share/tindral" "${roff}" text "${text}")
  get_filename_component(name "${page}" NAME)
  file(WRITE "${man_out}/${name}" "${text}")
  list(APPEND pages "${man_out}/${name}")
endforeach()
set(man_dest "${man_dir}")
if(NOT IS_ABSOLUTE "${man_dest}")
  set(man_dest "${CMAKE_INSTALL_PREFIX}/${man_dest}")
endif()
file(INSTALL DESTINATION "${man_dest}" TYPE FILE FILES ${pages})
