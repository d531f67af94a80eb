# The Debian package: cpack -G DEB (scripts/package) makes
# qualdomini_<version>_<arch>.deb with its library dependencies computed by
# dpkg-shlibdeps.
set(QUALDOMINI_MAINTAINER "velmarcó software <soporte@velmarco.es>" CACHE STRING "Maintainer of the package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qualdomini)
set(CPACK_PACKAGE_VENDOR "velmarcó software")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUALDOMINI_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUALDOMINI_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its screen plugin at run time, out of dpkg-shlibdeps' sight.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"pharmacy counter station for e-prescriptions and sales
QualdoMini dispenses electronic prescriptions through the regional health
service's e-prescription web service and is a small point of sale beside the
pharmacy's management program, worked from the keyboard and a barcode reader.

QualdoMini dispensa recetas electrónicas a través del servicio web de receta
electrónica del servicio de salud y es un pequeño punto de venta junto al
programa de gestión de la farmacia, manejado con el teclado y el lector de
códigos de barras.

The package holds the station (qualdomini), the e-prescription service
simulator (recas-sim), the product data tool (qualdomini-tool) and the demo
writer (qualdomini-demo).")

include(CPack)
