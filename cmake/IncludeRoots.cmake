# Each library sees the source tree only through its own include root: a folder of the build
# tree that holds one link, <root>/<folder> -> the source folder. Includes keep their spelling
# ("engine/...", "client/..."), and a library that includes a folder it does not link to
# fails to compile (tests/layering proves it).
function(hall_include_root target scope folder)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${folder})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()
