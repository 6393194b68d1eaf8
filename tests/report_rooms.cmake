# The report engine's PDF writer and its viewer are kept apart: neither includes the other, so
# each can change, or be left out of a build, without the other.
#   cmake -DSOURCE=src/report -P report_rooms.cmake
foreach(pair "pdf;viewer" "viewer;pdf")
  list(GET pair 0 room)
  list(GET pair 1 other)
  file(GLOB files ${SOURCE}/${room}/*)
  foreach(file ${files})
    file(STRINGS ${file} crossings REGEX "#include \"report/${other}/")
    if(crossings)
      message(SEND_ERROR "${file} includes the ${other} folder: ${crossings}")
    endif()
  endforeach()
endforeach()
