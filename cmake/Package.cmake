# Desktop integration and the Debian package: the menu entry with one action per
# capture mode, the application icon in the hicolor theme (rendered from our
# artwork at the usual sizes, plus the scalable source), the AppStream metainfo,
# and `make package` through CPack.
set(KESTRUN_APP_ID com.morvane.Kestrun)
set(desktop_stage ${CMAKE_BINARY_DIR}/desktop)
configure_file(${CMAKE_SOURCE_DIR}/resources/desktop/${KESTRUN_APP_ID}.metainfo.xml.in
  ${desktop_stage}/${KESTRUN_APP_ID}.metainfo.xml @ONLY)

# Each size from the artwork drawn for it, or the nearest smaller one scaled up.
set(icon_art ${CMAKE_SOURCE_DIR}/resources/images)
set(icon_outputs)
foreach(size 16 22 24 32 48 64 128 256)
  if(size LESS 32)
    set(source ${icon_art}/app_icon_16.svg)
  elseif(size LESS 48)
    set(source ${icon_art}/app_icon_32.svg)
  else()
    set(source ${icon_art}/app_icon_48.svg)
  endif()
  set(output ${desktop_stage}/icons/hicolor/${size}x${size}/apps/${KESTRUN_APP_ID}.png)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${desktop_stage}/icons/hicolor/${size}x${size}/apps
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${output} ${source}
    DEPENDS ${source} VERBATIM)
  list(APPEND icon_outputs ${output})
endforeach()
add_custom_target(kestrun_icons ALL DEPENDS ${icon_outputs})

# The entry runs "kestrun" from the search path, where the link in bin/ is.
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/${KESTRUN_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_stage}/${KESTRUN_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${desktop_stage}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${icon_art}/app_icon_48.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${KESTRUN_APP_ID}.svg)

# The manual page is made from the program's own --help and --version at every
# build, so the two never tell different things. In English, whatever the language
# of the one who builds.
find_program(HELP2MAN help2man REQUIRED)
find_program(GZIP gzip REQUIRED)
set(man_page ${desktop_stage}/kestrun.1)
add_custom_command(OUTPUT ${man_page}.gz
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 LANGUAGE=C LC_ALL=C.UTF-8
    ${HELP2MAN} --no-info --no-discard-stderr --section=1
    "--name=capture a window, a region, a scrolling window or the screen"
    --output=${man_page} $<TARGET_FILE:kestrun>
  COMMAND ${GZIP} -9nf ${man_page}
  DEPENDS kestrun VERBATIM)
# The package's copyright and changelog, compressed as Debian keeps changelogs.
set(changelog ${desktop_stage}/changelog)
add_custom_command(OUTPUT ${changelog}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/resources/package/changelog ${changelog}
  COMMAND ${GZIP} -9nf ${changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/package/changelog VERBATIM)
add_custom_target(kestrun_docs ALL DEPENDS ${man_page}.gz ${changelog}.gz)
install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/resources/package/copyright ${changelog}.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrun)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrun)
set(CPACK_PACKAGE_VENDOR Morvane)
set(CPACK_PACKAGE_CONTACT "Morvane <support@morvane.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Screen capture: windows, regions, scrolling windows, full screen")
# Lines of the long description stay within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
  "Morvane Screen Capture takes a picture of a window, a region, a whole scrolling
window or the full screen, from a hot key, the notification area or the command
line (kestrun --capture=MODE).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.morvane.com/)
# Dependencies from the shared libraries the program and the hook library link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The toolkit's own texts (OK, Cancel, its choosers) in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS wx3.2-i18n)
set(CPACK_STRIP_FILES ON)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/PackageScripts.cmake)
include(CPack)
