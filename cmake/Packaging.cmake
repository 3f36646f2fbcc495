# Debian packages: `cpack -G DEB` in the build folder writes kestro-b2b_*.deb
# (the client, its desktop entry and icon, the deployment values it was built
# with) and kestro-server_*.deb (the server and a systemd unit running it as a
# user of its own).
include(GNUInstallDirs)
set(pkg ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS kestro-b2b RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT client)
install(FILES ${pkg}/client/kestro-b2b.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT client)
install(FILES ${PROJECT_SOURCE_DIR}/app/resources/logo.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps
  RENAME kestro-b2b.png COMPONENT client)
configure_file(${pkg}/client/deployment.txt.in ${CMAKE_BINARY_DIR}/packaging/deployment.txt @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/deployment.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestro-b2b COMPONENT client)

install(TARGETS kestro-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
install(FILES ${pkg}/server/kestro-server.service DESTINATION lib/systemd/system COMPONENT server)
install(FILES ${pkg}/server/kestro-server.default DESTINATION /etc/default RENAME kestro-server COMPONENT server)
install(FILES ${PROJECT_SOURCE_DIR}/docs/server.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestro-server COMPONENT server)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestro)
set(CPACK_PACKAGE_VENDOR "Kestro")
set(CPACK_PACKAGE_CONTACT "Kestro B2B <destek@kestro.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL client server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME kestro-b2b)
set(CPACK_DEBIAN_CLIENT_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_CLIENT_DESCRIPTION "Kestro B2B ordering client\n Dealers and sales representatives search the stock catalogue with their\n own prices, fill a cart, send orders and follow balances and statements.")
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME kestro-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_SERVER_PACKAGE_RECOMMENDS "libqt6sql6-sqlite | libqt6sql6-psql")
set(CPACK_DEBIAN_SERVER_DESCRIPTION "Kestro B2B application server\n Answers the Kestro B2B clients over HTTP and keeps orders, carts and\n accounts in SQLite or PostgreSQL.")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
  ${pkg}/server/postinst ${pkg}/server/prerm ${pkg}/server/postrm ${pkg}/server/conffiles)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
