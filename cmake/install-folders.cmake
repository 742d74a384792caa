# Run by the installation before the programs and pages are installed, with
# BYTEVIEW_FOLDERS the folders they go to under the prefix: makes each folder
# on the way to them that is not there yet, open to everyone (0755).
foreach(folder IN LISTS BYTEVIEW_FOLDERS)
  set(path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  if(IS_ABSOLUTE "${folder}")
    set(path "$ENV{DESTDIR}")
  endif()
  string(REPLACE "/" ";" steps "${folder}")
  foreach(step "" ${steps})
    if(NOT step STREQUAL "")
      set(path "${path}/${step}")
    endif()
    if(NOT path STREQUAL "" AND NOT EXISTS "${path}")
      file(MAKE_DIRECTORY "${path}")
      file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
  endforeach()
endforeach()
