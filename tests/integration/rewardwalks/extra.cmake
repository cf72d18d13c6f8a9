# The lobby's windows walked against the stand-in program, logged in with the hall scenes'
# fixture and its test packs.
include(${CMAKE_SOURCE_DIR}/tests/integration/hall/extra.cmake)
