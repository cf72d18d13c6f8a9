# The mahjong test pack, built once into <build>/mjtest_packs/mjtest/mjtest.so as the module
# registry looks for packs. Included by every program that opens its table (the table tests,
# the gallery, the frame bench); each then depends on MJTEST_PACK_TARGET and reads the folder
# from MJTEST_PACKS_DIR.
set(MJTEST_PACK_TARGET mjtest_pack)
set(MJTEST_PACKS_DIR ${CMAKE_BINARY_DIR}/mjtest_packs)
if(NOT TARGET ${MJTEST_PACK_TARGET})
  add_library(${MJTEST_PACK_TARGET} MODULE ${CMAKE_CURRENT_LIST_DIR}/MjTestPack.cpp)
  target_link_libraries(${MJTEST_PACK_TARGET} PRIVATE client)
  target_compile_definitions(${MJTEST_PACK_TARGET} PRIVATE MJTEST_LAYOUT="${CMAKE_CURRENT_LIST_DIR}/MjTestTable")
  set_target_properties(${MJTEST_PACK_TARGET} PROPERTIES PREFIX "" OUTPUT_NAME mjtest
    LIBRARY_OUTPUT_DIRECTORY ${MJTEST_PACKS_DIR}/mjtest)
  hall_warnings(${MJTEST_PACK_TARGET})
  add_dependencies(${MJTEST_PACK_TARGET} package_res)
endif()
