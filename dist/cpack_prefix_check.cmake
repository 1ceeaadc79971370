# Read by cpack (CPACK_PROJECT_CONFIG_FILE).

# The package's file times: the build's SOURCE_DATE_EPOCH unless the environment gives one, so two
# builds of one commit make the same bytes.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND CPACK_EDGEWAVE_SOURCE_DATE_EPOCH)
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_EDGEWAVE_SOURCE_DATE_EPOCH}")
endif()

# A package for /usr from a build configured for another prefix works, but its executable's
# last-resort content folder is that other prefix's.
if(NOT CPACK_EDGEWAVE_CONFIGURED_PREFIX STREQUAL CPACK_PACKAGING_INSTALL_PREFIX)
  message(WARNING "this build was configured for ${CPACK_EDGEWAVE_CONFIGURED_PREFIX}, the package installs "
                  "into ${CPACK_PACKAGING_INSTALL_PREFIX}: for a release, configure with "
                  "-DCMAKE_INSTALL_PREFIX=${CPACK_PACKAGING_INSTALL_PREFIX}")
endif()
