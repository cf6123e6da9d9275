# Installed layout: bin/relevio, its data in share/relevio/resources (found from the program's
# own place, see src/base/resources.h), and the desktop's entry, MIME types, AppStream data and
# icons where freedesktop.org looks for them. CPack turns the same layout into a Debian package.
include(GNUInstallDirs)
# Installing (and packaging) needs the program only; scripts/package builds it first, the tests
# and benchmarks are not built for it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(RELEVIO_APP_ID com.kestrane.Relevio)
set(RELEVIO_LINUX_DIR ${CMAKE_SOURCE_DIR}/packaging/linux)

install(TARGETS relevio RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources DESTINATION ${CMAKE_INSTALL_DATADIR}/relevio)
install(FILES ${CMAKE_SOURCE_DIR}/samples/demo-maison.rvproj DESTINATION ${CMAKE_INSTALL_DATADIR}/relevio/samples)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/relevio)

install(FILES ${RELEVIO_LINUX_DIR}/${RELEVIO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${RELEVIO_LINUX_DIR}/${RELEVIO_APP_ID}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${RELEVIO_LINUX_DIR}/${RELEVIO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${RELEVIO_LINUX_DIR}/icons/${RELEVIO_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 128 256)
    install(FILES ${RELEVIO_LINUX_DIR}/icons/${RELEVIO_APP_ID}-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${RELEVIO_APP_ID}.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME relevio)
set(CPACK_PACKAGE_VENDOR Kestrane)
set(CPACK_PACKAGE_CONTACT "Kestrane <relevio@kestrane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Annotate floor plans for asbestos surveys")
set(CPACK_PACKAGE_DESCRIPTION
    "Relevio places numbered sampling points, visual and destructive probes, ZPSO boxes, zones,\n\
text, symbols and legends on a floor plan (a scan, a photo or a plan drawn on a metric grid),\n\
colours them by the laboratory's asbestos results and exports the plan as a PNG image.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY relevio)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The libraries the program links (Qt 6, libzip, libpng...) are found by dpkg-shlibdeps; the
# platform and image plugins Qt loads at run time are not linked, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-image-formats-plugins")
# The emoji in a few titles and tips (welcome screen, shortcuts sheet) need a colour emoji font;
# without one they show as empty boxes, which is ugly but harmless.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-dejavu-core, fonts-noto-color-emoji")
include(CPack)
