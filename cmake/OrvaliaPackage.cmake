# The Debian package of the program (scripts/package runs CPack with it):
# everything the install rules put under the prefix, installed under /usr.
# The libraries it needs are found by dpkg-shlibdeps from the binaries; the
# parts Qt loads at run time or the program reads by name are listed here.

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "orvalia")
set(CPACK_PACKAGE_VENDOR "Tarvo")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "business plan for the small company")
set(CPACK_PACKAGE_DESCRIPTION
    "Orvalia is a desktop program, in Spanish, with which a small company writes\n\
its business plan: products, prices, sales, expenses, staff, investments and\n\
financing go in; the financial tables over five years, their charts and the\n\
written plan come out, as a report in PDF or RTF.\n\
.\n\
The package holds the program, the plan converter orvconv, the sample plan,\n\
the help pages and the guide to public funding.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES TRUE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORV_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.tarvo.es/orvalia")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window system and picture plugins come with Qt's libraries, which
# dpkg-shlibdeps finds; Qt's Spanish texts, read at start-up, it cannot.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hunspell-es, fonts-liberation2, fonts-crosextra-carlito")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

include(CPack)
