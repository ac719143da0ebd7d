# The Debian package of what `cmake --install` puts under the prefix:
# `cpack -G DEB` in the build tree. The libraries the program and its
# modules link come into Depends through dpkg-shlibdeps; what they read or
# start at run time is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lexora)
set(CPACK_PACKAGE_VENDOR "Lexora")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "talking Japanese word processor")
set(CPACK_PACKAGE_DESCRIPTION
    "A Japanese word processor used from the keyboard alone, with every step spoken through
speech-dispatcher and a braille display served through brltty. Documents are kept in
Shift-JIS (CP932) and printed through CUPS.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Lexora developers <lexora@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Fonts drawn and printed with, the toolbar's and the message boxes'
# pictures, the kanji readings of the reader, Anthy's dictionary, the
# speech server, the reader of Word files, and the print server's client
# and the sound library, which the program loads when it first needs them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-ipafont-gothic, fonts-ipafont-mincho, adwaita-icon-theme, hicolor-icon-theme, unidic-mecab, anthy, speech-dispatcher, antiword, libcups2, libasound2"
)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "speech-dispatcher-espeak-ng, cups")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "brltty, printer-driver-cups-pdf")
include(CPack)
