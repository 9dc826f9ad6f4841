# A library made of one source folder that shows its dependents only that folder: its public
# include directory holds one entry, <name>, linking to the folder, so code can include a header
# of its own folder or of a library it links, and nothing else — an include of a folder above
# fails to compile. The library is also linked alone with -Wl,--no-undefined (a shared one is its
# own check, a static one gets a stub shared library "<target>_linkcheck"), so that a call into a
# folder above, declared by hand to get round the include folders, fails to link as well.
#
#   zanfolino_folder_library(<target> <folder> <name> SOURCES <files...> LINK <libraries...>)
function(zanfolino_folder_library target folder name)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "SOURCES;LINK")
  add_library(${target} ${arg_SOURCES})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  set(include_root ${CMAKE_CURRENT_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${include_root})
  file(CREATE_LINK ${folder} ${include_root}/${name} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${include_root})
  target_link_libraries(${target} PUBLIC ${arg_LINK})
  zanfolino_apply_flags(${target})

  if(BUILD_SHARED_LIBS)
    # Clang links the sanitizer runtimes into executables only, so its instrumented shared
    # libraries leave those symbols to the executable.
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
  else()
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/linkcheck/${name}.cpp)
    file(CONFIGURE OUTPUT ${stub} CONTENT "// Links ${target} alone.\n")
    add_library(${target}_linkcheck SHARED ${stub})
    target_link_libraries(${target}_linkcheck PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
    target_link_options(${target}_linkcheck PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
