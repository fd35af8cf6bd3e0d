# The Debian package, made by `make deb` with CPack's DEB generator.
#
# CPack rather than a debian/ folder with dpkg-buildpackage: the package holds exactly what
# the install rules install, so that `make install` and the package cannot drift apart; the
# version comes from project() alone, where debian/changelog would repeat it; the package is
# written into the build folder (dpkg-buildpackage writes beside the source tree, outside the
# clone) and needs no debhelper. Depends is still computed by dpkg-shlibdeps. What dh would
# do beyond that (strip the binary, compress the manual page, write a changelog) is done by
# package_files.cmake on the staged files.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quentaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# `make deb` builds in a folder of its own and writes the package into build/.
set(QUENTARO_PACKAGE_DIR ${CMAKE_BINARY_DIR} CACHE PATH "Where the Debian package is written")
set(CPACK_OUTPUT_FILE_PREFIX ${QUENTARO_PACKAGE_DIR})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The quentaro developers <quentaro@users.noreply.example>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The functions the program calls are older than MP3, which libsndfile writes from 1.1.0 on (the
# build asks for that version too): dpkg-shlibdeps's libsndfile1 (>= 1.0.20) would let the
# package onto a system whose library refuses an export to .mp3.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsndfile1 (>= 1.1.0)")
# The program plays through the desktop's sound server where one answers on the user's
# address (libpulse0 comes by the shared libraries' Depends): PipeWire's pipewire-pulse, or
# PulseAudio itself. The two conflict, so one of them is enough. Without either it plays
# through ALSA's default device, which pipewire-alsa routes to a PipeWire server that has no
# pipewire-pulse.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pipewire-pulse | pipewire-alsa | pulseaudio")
# lintian wants the lines of the long description no longer than 80 columns.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"A Morse code practice program for radio amateurs. It sounds random
five-character groups, a text file of the user's choice, or a demonstration
text as Morse code at the chosen speed (words per minute) and tone, prints each
character once it has sounded, and counts them, so that the user can copy by
ear and check against the screen. It runs on an 80x25 colour text screen in a
terminal and plays through the sound server, PipeWire or PulseAudio, or
through ALSA's default device where there is none.

As options, it checks the copy typed while it sends and keeps a history of
progress, teaches the characters in Koch lessons, and spaces them in the
Farnsworth way. The same exercise can be written to an audio file (WAV, FLAC,
Ogg Vorbis, Opus or MP3) with the text that was sent beside it, to practise
away from the computer. MIT licence.")

set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_files.cmake)
# Every CPACK_ variable reaches that script.
set(CPACK_QUENTARO_STRIP ${CMAKE_STRIP})
set(CPACK_QUENTARO_BINDIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_QUENTARO_MANDIR ${CMAKE_INSTALL_MANDIR})
set(CPACK_QUENTARO_DOCDIR ${CMAKE_INSTALL_DOCDIR})

include(CPack)
