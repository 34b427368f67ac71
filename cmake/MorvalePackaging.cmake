# Debian packages: `morvale` (the window, its launcher, icons and metainfo) and
# `morvale-lookupd` (the lookup service and its deployment files), one per install
# component. Build them with `cpack -G DEB` in a configured build folder.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvale)
set(CPACK_PACKAGE_VENDOR "The Morvale developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# MORVALE_PACKAGE_MAINTAINER and MORVALE_PACKAGE_REVISION come from packaging/.
set(CPACK_PACKAGE_CONTACT "${MORVALE_PACKAGE_MAINTAINER}")
# Each package's own description starts with its summary line (left unset here,
# CPack would put one shared summary above both).
set(CPACK_PACKAGE_HOMEPAGE_URL "${MORVALE_PROJECT_URL}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installed programs carry no debug sections; the build folder keeps them.
set(CPACK_STRIP_FILES ON)

# Only our two components become packages; stray install rules stay out.
set(CPACK_COMPONENTS_ALL morvale lookupd)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${MORVALE_PACKAGE_REVISION})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Library dependencies come from the binaries themselves (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_MORVALE_PACKAGE_NAME morvale)
# Qt loads its X11 platform plugin at run time, and morvale loads libcurl at its
# first fetch and libnl and libudev at its first host query; dpkg-shlibdeps sees
# none of them. libcurl 7.85.0 brought CURLOPT_PROTOCOLS_STR.
set(CPACK_DEBIAN_MORVALE_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libcurl4 (>= 7.85.0), libnl-3-200, libnl-route-3-200, libudev1")
# The window's texts are Chinese; without a CJK font they show as boxes.
set(CPACK_DEBIAN_MORVALE_PACKAGE_RECOMMENDS "fonts-wqy-microhei")
set(CPACK_DEBIAN_MORVALE_PACKAGE_SUGGESTS "morvale-lookupd")
set(CPACK_DEBIAN_MORVALE_DESCRIPTION
"shows a computer's network identity in one window
Morvale shows the public IPv4 address under which web servers see the computer,
the place a lookup service gives for it, the host name, the local IPv4 address,
and a network adapter's description and MAC address. Every box can be copied.")

set(CPACK_DEBIAN_LOOKUPD_PACKAGE_NAME morvale-lookupd)
set(CPACK_DEBIAN_LOOKUPD_DESCRIPTION
"lookup service that tells Morvale its public address and place
morvale-lookupd answers the four small pages from which Morvale cuts the
caller's public IPv4 address and its place (from an ip2region database).
The systemd unit is installed but not enabled: configure it, then enable it.")

include(CPack)
cpack_add_component(morvale DISPLAY_NAME "Morvale")
cpack_add_component(lookupd DISPLAY_NAME "Morvale lookup service")
