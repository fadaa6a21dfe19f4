# veyla_add_windows_resources(TARGET FILE_NAME DESCRIPTION): builds a Windows program's
# resources into it: the manifest (Common Controls 6, run as invoker, the supported systems),
# the application icon and a version resource, from data/windows/.
enable_language(RC)

function(veyla_add_windows_resources target file_name description)
  set(VEYLA_FILE_NAME "${file_name}")
  set(VEYLA_FILE_DESCRIPTION "${description}")
  set(VEYLA_FILE_VERSION_DOTTED "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
  set(VEYLA_FILE_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(VEYLA_ICON_FILE "${PROJECT_SOURCE_DIR}/data/icons/veyla.ico")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}-resources")
  set(VEYLA_MANIFEST_FILE "${out}/${file_name}.manifest")
  configure_file("${PROJECT_SOURCE_DIR}/data/windows/veyla.manifest.in" "${VEYLA_MANIFEST_FILE}" @ONLY)
  configure_file("${PROJECT_SOURCE_DIR}/data/windows/veyla.rc.in" "${out}/${file_name}.rc" @ONLY)
  target_sources(${target} PRIVATE "${out}/${file_name}.rc")
  # windres does not see the files the .rc names; rebuild when they change.
  set_property(SOURCE "${out}/${file_name}.rc" APPEND PROPERTY OBJECT_DEPENDS
    "${VEYLA_ICON_FILE}" "${VEYLA_MANIFEST_FILE}")
endfunction()
