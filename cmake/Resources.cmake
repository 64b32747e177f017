# Builds the resource archive Kestrun.xrs (a ZIP) from resources/: every *.xrc file,
# and every image under resources/images (SVG sources are rendered to PNG at their
# own size; an "@2x" SVG name renders the same source at twice the size).
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(stage ${CMAKE_BINARY_DIR}/archive)
file(GLOB xrc_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.xrc)
file(GLOB svg_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/images/*.svg)
file(GLOB raster_files CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/resources/images/*.png ${CMAKE_SOURCE_DIR}/resources/images/*.ico
  ${CMAKE_SOURCE_DIR}/resources/images/*.cur ${CMAKE_SOURCE_DIR}/resources/images/*.xpm)

set(staged)
foreach(xrc IN LISTS xrc_files)
  get_filename_component(name ${xrc} NAME)
  add_custom_command(OUTPUT ${stage}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${xrc} ${stage}/${name}
    DEPENDS ${xrc} VERBATIM)
  list(APPEND staged ${name})
endforeach()
foreach(svg IN LISTS svg_files)
  get_filename_component(name ${svg} NAME_WE)
  add_custom_command(OUTPUT ${stage}/images/${name}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/images
    COMMAND ${RSVG_CONVERT} -o ${stage}/images/${name}.png ${svg}
    DEPENDS ${svg} VERBATIM)
  add_custom_command(OUTPUT ${stage}/images/${name}@2x.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/images
    COMMAND ${RSVG_CONVERT} -z 2 -o ${stage}/images/${name}@2x.png ${svg}
    DEPENDS ${svg} VERBATIM)
  list(APPEND staged images/${name}.png images/${name}@2x.png)
endforeach()
foreach(raster IN LISTS raster_files)
  get_filename_component(name ${raster} NAME)
  add_custom_command(OUTPUT ${stage}/images/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${raster} ${stage}/images/${name}
    DEPENDS ${raster} VERBATIM)
  list(APPEND staged images/${name})
endforeach()

list(TRANSFORM staged PREPEND ${stage}/ OUTPUT_VARIABLE staged_paths)
add_custom_command(OUTPUT ${KESTRUN_OUTPUT_DIR}/Kestrun.xrs
  COMMAND ${CMAKE_COMMAND} -E rm -f ${KESTRUN_OUTPUT_DIR}/Kestrun.xrs
  COMMAND ${CMAKE_COMMAND} -E tar cf ${KESTRUN_OUTPUT_DIR}/Kestrun.xrs --format=zip ${staged}
  WORKING_DIRECTORY ${stage}
  DEPENDS ${staged_paths}
  COMMENT "Packing Kestrun.xrs" VERBATIM)
add_custom_target(kestrun_archive ALL DEPENDS ${KESTRUN_OUTPUT_DIR}/Kestrun.xrs)
