# Run by CPack after it has made a package: copies it to the packages'
# folder, which so holds the packages alone, not CPack's own work.
file(MAKE_DIRECTORY ${CPACK_BYTEVIEW_PACKAGE_DIRECTORY})
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(COPY ${package} DESTINATION ${CPACK_BYTEVIEW_PACKAGE_DIRECTORY})
endforeach()
