# cmake -DNM=nm -DPATTERN=regex -DFILES=a;b -P NoSymbols.cmake: fails when a defined symbol of
# one of the files matches the pattern.
foreach(f ${FILES})
  execute_process(COMMAND ${NM} --defined-only ${f} OUTPUT_VARIABLE syms RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${f}")
  endif()
  string(REGEX MATCH "[^\n]*(${PATTERN})[^\n]*" hit "${syms}")
  if(hit)
    message(FATAL_ERROR "${f} defines ${hit}")
  endif()
  message(STATUS "${f}: none")
endforeach()
