# Lays out the installed package under ${HALL_PACKAGE_DIR}: res/ from the repository,
# the CJK font under the names the layouts use, and whatever the asset generator adds.
set(HALL_CJK_FONT /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf)
if(NOT EXISTS ${HALL_CJK_FONT})
  message(FATAL_ERROR "CJK font ${HALL_CJK_FONT} missing: run scripts/setup.sh")
endif()
set(HALL_FONT_NAMES ccyt.TTF)
set(_font_cmds)
foreach(f ${HALL_FONT_NAMES})
  list(APPEND _font_cmds COMMAND ${CMAKE_COMMAND} -E copy_if_different ${HALL_CJK_FONT} ${HALL_PACKAGE_DIR}/res/font/${f})
endforeach()
add_custom_target(package_res ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HALL_PACKAGE_DIR}/res ${HALL_PACKAGE_DIR}/src
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/res ${HALL_PACKAGE_DIR}/res
  ${_font_cmds}
  COMMENT "Laying out the installed package")
if(EXISTS ${CMAKE_SOURCE_DIR}/cmake/Assets.cmake)
  include(cmake/Assets.cmake)
endif()
add_dependencies(hallclient package_res)
