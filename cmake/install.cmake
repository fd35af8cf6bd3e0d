# Where `make install` and the Debian package put the program: the binary in bin/, the
# demonstration text in share/quentaro/, the manual page in share/man/man1/, and the README
# with its pictures and the licence (as Debian names it, "copyright") in share/doc/quentaro/.

# Installing only copies what was built: `make install` and the package build the program
# first, and the tests that install never start a build of their own.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS quentaro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES VORLIK DESTINATION ${CMAKE_INSTALL_DATADIR}/quentaro)
# The manual page gets its version from project(), as the program does.
configure_file(man/quentaro.1.in ${CMAKE_BINARY_DIR}/man/quentaro.1 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/man/quentaro.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/title.svg docs/sending.svg docs/web-title-screen.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
