# The layers of the project as CMake targets, and what every target of ours is built with.
#
# Each target names the folders its sources come from (its layer). The build checks every
# quoted #include line of those folders: a file may include files of its own layer and of the
# layers that its target links (for a library: what it links publicly, on and on), and no
# module (a header with its .cpp) and no folder may reach itself through its includes. A
# finding fails the build.
#
#   layer_library(NAME DIR...)            static library of the .cpp files of DIRs, main.cpp aside
#   layer_program(NAME DIR SOURCE...)     program whose sources live in DIR
#   layer_target(NAME DIR...)             a target made otherwise joins the layers
#   layer_include_check()                 once, after every target: the include check

# Warnings, sanitizers and fuzzing instrumentation for every target of ours, and only ours:
# linked privately, so that a static library passes the link options on to the programs
# that use it but none of its compile options.
add_library(project_options INTERFACE)
target_compile_options(project_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Werror)
if(TINDRAL_FUZZ)
  # The libFuzzer build: every library is instrumented for coverage and compiled with the
  # address and undefined-behaviour sanitizers, so the fuzzer sees into it and every fault
  # stops it. The fuzz targets add the fuzzer's own main.
  target_compile_options(project_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                         -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
  target_link_options(project_options INTERFACE -fsanitize=address,undefined)
elseif(TINDRAL_SANITIZE)
  target_compile_options(project_options INTERFACE -fsanitize=address,undefined
                         -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(project_options INTERFACE -fsanitize=address,undefined)
endif()

# The .cpp files of the folders; a folder's main.cpp is the program's own and stays out.
function(layer_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(FILTER found EXCLUDE REGEX "/main\\.cpp$")
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# A target may claim more folders by a second call, as a test program does for the helpers
# it compiles in from elsewhere.
function(layer_target name)
  get_property(known GLOBAL PROPERTY LAYER_TARGETS)
  if(NOT name IN_LIST known)
    target_link_libraries(${name} PRIVATE project_options)
    set_property(GLOBAL APPEND PROPERTY LAYER_TARGETS ${name})
  endif()
  set_property(TARGET ${name} APPEND PROPERTY LAYER_DIRS ${ARGN})
endfunction()

# Its headers are named from the source root ("platform/text/cp437.h"), by itself and users.
function(layer_library name)
  layer_sources(srcs ${ARGN})
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  layer_target(${name} ${ARGN})
endfunction()

function(layer_program name dir)
  add_executable(${name} ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  layer_target(${name} ${dir})
endfunction()

# The layer folders a target may include from: its own and those of everything it links,
# following what each library passes on to its users.
function(_layer_reach target out)
  set(seen ${target})
  set(queue ${target})
  set(dirs)
  while(queue)
    list(POP_FRONT queue t)
    get_target_property(own ${t} LAYER_DIRS)
    if(own)
      list(APPEND dirs ${own})
    endif()
    if(t STREQUAL target)
      get_target_property(links ${t} LINK_LIBRARIES)
    else()
      get_target_property(links ${t} INTERFACE_LINK_LIBRARIES)
    endif()
    foreach(l IN LISTS links)
      if(l MATCHES "^\\$<" OR NOT TARGET "${l}")
        continue()
      endif()
      get_target_property(real ${l} ALIASED_TARGET)
      if(real)
        set(l ${real})
      endif()
      if(NOT l IN_LIST seen)
        list(APPEND seen ${l})
        list(APPEND queue ${l})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES dirs)
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()

function(layer_include_check)
  get_property(targets GLOBAL PROPERTY LAYER_TARGETS)
  set(layers)
  set(search .)
  foreach(t IN LISTS targets)
    get_target_property(dirs ${t} LAYER_DIRS)
    _layer_reach(${t} reach)
    foreach(d IN LISTS dirs)
      list(APPEND layers ${d})
      list(APPEND allowed_${d} ${reach})
    endforeach()
    get_target_property(includes ${t} INCLUDE_DIRECTORIES)
    foreach(i IN LISTS includes)
      cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${i}" NORMALIZE under)
      if(under AND NOT i MATCHES "\\$<")
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${i})
        if(rel STREQUAL "")
          set(rel .)
        endif()
        list(APPEND search ${rel})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES layers)
  list(REMOVE_DUPLICATES search)

  set(rules "root ${CMAKE_SOURCE_DIR}\n")
  foreach(s IN LISTS search)
    string(APPEND rules "search ${s}\n")
  endforeach()
  set(checked)
  foreach(d IN LISTS layers)
    list(REMOVE_DUPLICATES allowed_${d})
    list(JOIN allowed_${d} " " list)
    string(APPEND rules "layer ${d} ${list}\n")
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.h
         ${CMAKE_SOURCE_DIR}/${d}/*.cpp ${CMAKE_SOURCE_DIR}/${d}/*.inc)
    list(APPEND checked ${found})
  endforeach()
  list(REMOVE_DUPLICATES checked)
  set(rules_file ${CMAKE_BINARY_DIR}/include_rules.txt)
  file(CONFIGURE OUTPUT ${rules_file} CONTENT "${rules}")

  add_executable(include_check ${CMAKE_SOURCE_DIR}/tools/include_check.cpp)
  target_link_libraries(include_check PRIVATE project_options)
  set_target_properties(include_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  set(stamp ${CMAKE_BINARY_DIR}/include_check.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND include_check ${rules_file}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS include_check ${rules_file} ${checked}
    COMMENT "Checking the include lines against the layers"
    VERBATIM)
  add_custom_target(include_rules ALL DEPENDS ${stamp})
  # Every target waits for the check, so no build of any of them passes a forbidden include.
  foreach(t IN LISTS targets)
    add_dependencies(${t} include_rules)
  endforeach()
endfunction()
