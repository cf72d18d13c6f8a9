# cmake -DOUT=dir -DGLOBS="a/*.json;b/*.txt" -P CopySeeds.cmake: copies every file the
# globs find below their folders (recursively) into OUT, named after its path so that files
# of the same name in different folders stay apart.
file(MAKE_DIRECTORY ${OUT})
foreach(g ${GLOBS})
  get_filename_component(base ${g} DIRECTORY)
  get_filename_component(pattern ${g} NAME)
  file(GLOB_RECURSE found ${base}/${pattern})
  foreach(f ${found})
    file(RELATIVE_PATH rel ${base} ${f})
    string(REPLACE "/" "_" flat ${rel})
    file(COPY_FILE ${f} ${OUT}/${flat} ONLY_IF_DIFFERENT)
  endforeach()
endforeach()
