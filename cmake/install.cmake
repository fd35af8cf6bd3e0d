# Where `make install` and the Debian package put the program: the binary in bin/, the
# demonstration text in share/quentaro/, the manual page in share/man/man1/, and the README
# with the pages it links, their pictures and the licence (as Debian names it, "copyright") in
# share/doc/quentaro/.

# Installing only copies what was built: `make install` and the package build the program
# first, and the tests that install never start a build of their own.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS quentaro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES VORLIK DESTINATION ${CMAKE_INSTALL_DATADIR}/quentaro)
# The manual page gets its version from project(), as the program does.
configure_file(man/quentaro.1.in ${CMAKE_BINARY_DIR}/man/quentaro.1 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/man/quentaro.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# What the README shows or links to is installed at the same place beside it, and so is what
# each page it links to shows and links to in turn, so that their pictures show and their links
# lead somewhere there too; a file is installed as soon as a page names it. Links are read as
# relative to the page's folder; the README's LICENSE is the copyright file there, through a link
# of that name.
set(doc_pages README.md)
set(doc_targets)
while(doc_pages)
  list(POP_FRONT doc_pages page)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${page})
  get_filename_component(page_folder "${page}" DIRECTORY)
  file(READ ${PROJECT_SOURCE_DIR}/${page} text)
  # A bracket in a list's item would join it to the next: the links' "](" are renamed first.
  string(REPLACE "](" "<link>" text "${text}")
  string(REGEX MATCHALL "<link>[^):#\" ]+[)#]|src=\"[^\":#]+[\"#]" links "${text}")
  foreach(link ${links})
    string(REGEX REPLACE "^(<link>|src=\")(.*).$" "\\2" target "${link}")
    if(NOT page_folder STREQUAL "")
      set(target "${page_folder}/${target}")
    endif()
    cmake_path(NORMAL_PATH target)
    if(target MATCHES "^\\.\\./" OR target IN_LIST doc_targets OR target STREQUAL "README.md")
      continue()
    endif()
    list(APPEND doc_targets "${target}")
    if(target MATCHES "\\.md$" AND EXISTS ${PROJECT_SOURCE_DIR}/${target})
      list(APPEND doc_pages "${target}")
    endif()
  endforeach()
endwhile()
foreach(target ${doc_targets})
  if(target STREQUAL "LICENSE")
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/doc)
    file(CREATE_LINK copyright ${CMAKE_BINARY_DIR}/doc/LICENSE SYMBOLIC)
    install(FILES ${CMAKE_BINARY_DIR}/doc/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  elseif(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${target} AND EXISTS ${PROJECT_SOURCE_DIR}/${target})
    get_filename_component(folder "${target}" DIRECTORY)
    install(FILES ${target} DESTINATION ${CMAKE_INSTALL_DOCDIR}/${folder})
  endif()
endforeach()
