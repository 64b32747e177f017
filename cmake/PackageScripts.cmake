# Run by CPack after it built the package, to finish it as Debian's own helpers
# would: CPack adds maintainer scripts that call ldconfig for any shared object under
# /usr/lib, our private hook library included, which a package without public
# libraries must not do; and its strip keeps the compiler's notes (.comment).
find_program(DPKG_DEB dpkg-deb REQUIRED)
find_program(OBJCOPY objcopy REQUIRED)
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(tree ${deb}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${DPKG_DEB} --raw-extract ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)

  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${tree} ${tree}/*)
  list(FILTER files EXCLUDE REGEX "^DEBIAN/")
  set(md5sums "")
  foreach(file IN LISTS files)
    if(IS_SYMLINK ${tree}/${file})
      continue()
    endif()
    file(READ ${tree}/${file} magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")  # ELF
      execute_process(COMMAND ${OBJCOPY} --remove-section=.comment --remove-section=.note
        ${tree}/${file} COMMAND_ERROR_IS_FATAL ANY)
    endif()
    file(MD5 ${tree}/${file} sum)
    string(APPEND md5sums "${sum}  ${file}\n")
  endforeach()
  file(WRITE ${tree}/DEBIAN/md5sums "${md5sums}")

  execute_process(COMMAND ${DPKG_DEB} --root-owner-group --build ${tree} ${deb}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
