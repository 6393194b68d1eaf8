# On Windows the library travels as a folder and finds beside itself what Linux has installed:
# the font files the report is drawn with (the same files as on Linux, so the pages come out the
# same) and Qt's Brazilian Portuguese translations. They are copied into the build folder, where
# the programs built here run, and windows/build.sh packs them from there.
set(R214_QT_TRANSLATIONS_DIR "" CACHE PATH "Folder holding qtbase_pt_BR.qm for the Windows build")
if(NOT EXISTS "${R214_QT_TRANSLATIONS_DIR}/qtbase_pt_BR.qm")
  message(FATAL_ERROR "R214_QT_TRANSLATIONS_DIR must hold qtbase_pt_BR.qm (windows/build.sh sets it)")
endif()

set(r214_font_folders
  "Liberation Sans|/usr/share/fonts/truetype/liberation|LiberationSans-Regular LiberationSans-Bold LiberationSans-Italic LiberationSans-BoldItalic|/usr/share/doc/fonts-liberation/copyright"
  "DejaVu Sans|/usr/share/fonts/truetype/dejavu|DejaVuSans DejaVuSans-Bold DejaVuSans-Oblique DejaVuSans-BoldOblique|/usr/share/doc/fonts-dejavu-core/copyright")
foreach(entry IN LISTS r214_font_folders)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 family)
  list(GET fields 1 folder)
  list(GET fields 2 files)
  list(GET fields 3 copyright)
  separate_arguments(files)
  foreach(file IN LISTS files)
    if(NOT EXISTS "${folder}/${file}.ttf")
      message(FATAL_ERROR "${folder}/${file}.ttf is missing: setup.sh installs the fonts")
    endif()
    file(COPY "${folder}/${file}.ttf" DESTINATION "${CMAKE_BINARY_DIR}/fonts")
  endforeach()
  # The fonts' licences travel with them.
  string(REPLACE " " "-" licence_name "${family}")
  configure_file("${copyright}" "${CMAKE_BINARY_DIR}/fonts/${licence_name}-copyright.txt" COPYONLY)
endforeach()
file(COPY "${R214_QT_TRANSLATIONS_DIR}/qtbase_pt_BR.qm" DESTINATION "${CMAKE_BINARY_DIR}/translations")
