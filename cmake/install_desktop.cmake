# What `cmake --install` puts where the desktop looks: the client, its desktop
# entry (which also makes it the handler of "tavrune:" links), its icon in the
# hicolor sizes, the AppStream metadata and the package's documents; and the
# Debian package CPack makes of them (scripts/package).
include(GNUInstallDirs)

set(TAVRUNE_APP_ID "app.tavrune.Tavrune")

# The icon files are drawn at build time by the painter the window's icon uses.
add_executable(tavrune_render_app_icons ${PROJECT_SOURCE_DIR}/tools/icons/render_app_icons.cpp)
target_link_libraries(tavrune_render_app_icons PRIVATE tavrune_ui)
set(TAVRUNE_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
add_custom_command(OUTPUT ${TAVRUNE_ICON_DIR}/hicolor/scalable/apps/${TAVRUNE_APP_ID}.svg
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
    $<TARGET_FILE:tavrune_render_app_icons> ${TAVRUNE_ICON_DIR} ${TAVRUNE_APP_ID}
  DEPENDS tavrune_render_app_icons
  COMMENT "Drawing the program's icon")
add_custom_target(tavrune_app_icons ALL DEPENDS ${TAVRUNE_ICON_DIR}/hicolor/scalable/apps/${TAVRUNE_APP_ID}.svg)

configure_file(${PROJECT_SOURCE_DIR}/resources/desktop/${TAVRUNE_APP_ID}.metainfo.xml
  ${CMAKE_BINARY_DIR}/desktop/${TAVRUNE_APP_ID}.metainfo.xml @ONLY)

install(TARGETS tavrune RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The media modules the program loads at first use.
install(TARGETS tavrune_webrtc_module tavrune_qt_media_module LIBRARY DESTINATION ${TAVRUNE_MEDIA_MODULE_INSTALL_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/${TAVRUNE_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/desktop/${TAVRUNE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${TAVRUNE_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
# A native package's documents: the copyright and the changelog, compressed
# as Debian's tools expect (no name or time in the gzip header).
find_program(TAVRUNE_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND ${TAVRUNE_GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
add_custom_target(tavrune_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
set(TAVRUNE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tavrune)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DESTINATION ${TAVRUNE_DOC_DIR})

# The Debian package, as Debian's tools expect it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrune)
set(CPACK_PACKAGE_VENDOR "Tavrune")
set(CPACK_PACKAGE_CONTACT "Tavrune developers <dev@tavrune.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client for communities: chat, voice, meetings, games")
set(CPACK_PACKAGE_DESCRIPTION "Tavrune is the desktop client of a community service: chat in guilds,
channels, threads and direct messages, voice rooms, meetings, live
broadcasts, bots, a store and multiplayer games. Invite, meeting and game
links open in the running window.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tavrune.app")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Plugins and data the client loads at run time, which no library link names.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, libqt6svg6, qt6-image-formats-plugins, fonts-noto-color-emoji, fonts-material-design-icons-iconfont, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-nice")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
