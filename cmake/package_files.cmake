# Run by CPack on the staged files before it packs them: what Debian's tools do for every
# package, stripping the binary as dh_strip does, compressing the manual page, and writing
# the changelog that a package carries. The
# date of the changelog's entry honours SOURCE_DATE_EPOCH, so that the package can be built
# again to the same bytes.
find_program(GZIP gzip REQUIRED)
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

# gzip -n leaves out the name and the time, which lintian asks for.
function(compress path)
  execute_process(COMMAND ${GZIP} -9nf "${path}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${path}")
  endif()
endfunction()

execute_process(COMMAND ${CPACK_QUENTARO_STRIP} --remove-section=.comment --remove-section=.note
  "${root}/${CPACK_QUENTARO_BINDIR}/quentaro" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "strip failed on the program")
endif()

compress("${root}/${CPACK_QUENTARO_MANDIR}/man1/quentaro.1")

string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${root}/${CPACK_QUENTARO_DOCDIR}/changelog"
  "quentaro (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
  "  * Release ${CPACK_PACKAGE_VERSION}.\n\n"
  " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${date}\n")
compress("${root}/${CPACK_QUENTARO_DOCDIR}/changelog")
