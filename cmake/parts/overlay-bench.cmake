# The probe that times a hot-key capture request until the overlay shows
# (bench/overlay_latency.sh runs it against the real program).
if(KESTRUN_BENCH)
  add_executable(overlay_probe ${CMAKE_SOURCE_DIR}/bench/overlay_probe.c)
  set_target_properties(overlay_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(overlay_probe PRIVATE ${X11_LIBRARIES} ${X11_XTest_LIB})
endif()
