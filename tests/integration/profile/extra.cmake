# The windows are walked against the stand-in program itself.
add_dependencies(${TEST_TARGET} localhall)
