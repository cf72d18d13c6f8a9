# Placeholder art and sounds: tools/assetgen draws every picture, atlas and sound that the
# descriptions assets/images*.txt, assets/atlases*.txt and assets/sounds*.txt name, into
# the installed package's res/. Files committed under res/ are left alone (real art wins).
file(GLOB HALL_ASSET_IMAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/images*.txt)
file(GLOB HALL_ASSET_ATLASES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/atlases*.txt)
file(GLOB HALL_ASSET_SOUNDS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/sounds*.txt)
# The CJK font has no Latin letters; labels fall back to this one for them.
set(HALL_LATIN_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS ${HALL_LATIN_FONT})
  message(FATAL_ERROR "Latin font ${HALL_LATIN_FONT} missing: run scripts/setup.sh")
endif()
set(_asset_args)
foreach(f ${HALL_ASSET_IMAGES})
  list(APPEND _asset_args --images ${f})
endforeach()
foreach(f ${HALL_ASSET_ATLASES})
  list(APPEND _asset_args --atlases ${f})
endforeach()
foreach(f ${HALL_ASSET_SOUNDS})
  list(APPEND _asset_args --sounds ${f})
endforeach()
set(HALL_ASSET_STAMP ${CMAKE_BINARY_DIR}/assets.stamp)
add_custom_command(
  OUTPUT ${HALL_ASSET_STAMP}
  COMMAND $<TARGET_FILE:assetgen> --out ${HALL_PACKAGE_DIR}/res --keep ${CMAKE_SOURCE_DIR}/res
          --font ${HALL_LATIN_FONT} --stamp ${HALL_ASSET_STAMP} ${_asset_args}
  DEPENDS assetgen ${HALL_ASSET_IMAGES} ${HALL_ASSET_ATLASES} ${HALL_ASSET_SOUNDS}
  COMMENT "Drawing placeholder art and sounds"
  VERBATIM)
add_custom_target(package_assets
  DEPENDS ${HALL_ASSET_STAMP}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${HALL_LATIN_FONT} ${HALL_PACKAGE_DIR}/res/font/DejaVuSans.ttf)
# The copy of res/ runs after the generator, so committed files overwrite placeholders too.
add_dependencies(package_res package_assets)
