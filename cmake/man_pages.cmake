# Run by cmake --install: writes the manual pages of man_sources into man_out with the data
# directory under the prefix being installed to (which --prefix may set apart from the
# configured one) in place of the default /usr/local/share/tindral that the sources show.
set(datadir "${man_datadir}")
if(NOT IS_ABSOLUTE "${datadir}")
  set(datadir "${CMAKE_INSTALL_PREFIX}/${datadir}")
endif()
# As roff text: a backslash is \e, a hyphen in a path is the minus sign \-.
string(REPLACE "\\" "\\e" roff "${datadir}/tindral")
string(REPLACE "-" "\\-" roff "${roff}")
file(MAKE_DIRECTORY "${man_out}")
foreach(page IN LISTS man_sources)
  file(READ "${page}" text)
  string(REPLACE "/usr/local/share/tindral" "${roff}" text "${text}")
  get_filename_component(name "${page}" NAME)
  file(WRITE "${man_out}/${name}" "${text}")
endforeach()
