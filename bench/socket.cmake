# The loopback case talks to the stand-in hall TCP server, started by the tests' helper.
if(TARGET testsupport AND TARGET localhall)
  target_link_libraries(${BENCH_TARGET} PRIVATE testsupport)
  target_compile_definitions(${BENCH_TARGET} PRIVATE HALL_BENCH_LOCALHALL=1)
  add_dependencies(${BENCH_TARGET} localhall proto_descriptors)
endif()
