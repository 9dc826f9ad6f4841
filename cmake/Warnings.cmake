# Common compile flags for every target of the project: zanfolino_apply_flags(<target>)
function(zanfolino_apply_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Woverloaded-virtual)
  if(ZANFOLINO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(ZANFOLINO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(ZANFOLINO_TSAN)
  if(ZANFOLINO_SANITIZE)
    message(FATAL_ERROR "ZANFOLINO_TSAN and ZANFOLINO_SANITIZE exclude each other: use two builds")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  # ThreadSanitizer does not see fences (GCC warns about each one). Asio's handler fences are
  # redundant with its scheduler's mutex, which it does see: leave them out of this build.
  add_compile_definitions(BOOST_ASIO_DISABLE_FENCED_BLOCK)
  add_link_options(-fsanitize=thread)
endif()

# The kind of the project's own libraries, for qt_add_library and qt_add_qml_module: they follow
# the kind of the Qt build, not BUILD_SHARED_LIBS (which plain add_library follows).
if(BUILD_SHARED_LIBS)
  set(ZANFOLINO_LIBRARY_KIND SHARED)
else()
  set(ZANFOLINO_LIBRARY_KIND STATIC)
endif()

# $<LINK_LIBRARY:zanfolino_keep,lib>: links a shared library whether or not anything calls into
# it (the linker would drop it under --as-needed).
set(CMAKE_LINK_LIBRARY_USING_zanfolino_keep "LINKER:--push-state,--no-as-needed" "<LINK_ITEM>"
    "LINKER:--pop-state")
set(CMAKE_LINK_LIBRARY_USING_zanfolino_keep_SUPPORTED TRUE)
