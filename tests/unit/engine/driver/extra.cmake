# The desktop loop test pushes window events through SDL itself.
target_link_libraries(${TEST_TARGET} PRIVATE PkgConfig::SDL2)
