# Compiles each message catalogue po/LANG.po into locale/LANG/LC_MESSAGES/kestrun.mo
# in the build folder, where the program finds it beside itself, and installs them
# under share/locale. scripts/update-po.sh refreshes the catalogues from the code.
find_program(MSGFMT msgfmt REQUIRED)

file(GLOB po_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/*.po)
set(mo_files)
foreach(po IN LISTS po_files)
  get_filename_component(language ${po} NAME_WE)
  set(folder ${KESTRUN_OUTPUT_DIR}/locale/${language}/LC_MESSAGES)
  add_custom_command(OUTPUT ${folder}/kestrun.mo
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${MSGFMT} --check --output-file=${folder}/kestrun.mo ${po}
    DEPENDS ${po} VERBATIM)
  list(APPEND mo_files ${folder}/kestrun.mo)
endforeach()
add_custom_target(kestrun_catalogues ALL DEPENDS ${mo_files})

install(DIRECTORY ${KESTRUN_OUTPUT_DIR}/locale/ DESTINATION ${CMAKE_INSTALL_DATADIR}/locale)
