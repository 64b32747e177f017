# The scroll hook library: "CapMSG" with the platform's library suffix, beside the
# executable, loaded by the hook-driven scrolling capture.
add_library(CapMSG MODULE ${CMAKE_SOURCE_DIR}/capture/hook/CapMSG.c)
set_target_properties(CapMSG PROPERTIES
  PREFIX ""
  C_VISIBILITY_PRESET hidden
  LIBRARY_OUTPUT_DIRECTORY ${KESTRUN_OUTPUT_DIR})
target_compile_options(CapMSG PRIVATE ${KESTRUN_WARNINGS})
add_dependencies(kestrun CapMSG)
# Installed beside the executable, where the program looks for it.
include(GNUInstallDirs)
install(TARGETS CapMSG LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/kestrun)
