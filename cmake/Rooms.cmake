# One library per room of src/. A room's headers are included as "ROOM/NAME.h" through an
# include root of its own in the build tree, which holds a link to that room's folder and
# nothing else. A library sees the include roots of the rooms it links and no others, so an
# include that runs up a floor (a room naming a room above it) does not build.
#
#   veyla_add_room(<target> <folder below src/>
#                  [SOURCES file ...] [PUBLIC_LINKS target ...] [PRIVATE_LINKS target ...])
#
# PUBLIC_LINKS are the rooms and libraries whose headers this room's own headers include;
# PRIVATE_LINKS are those only its sources use.
function(veyla_add_room target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;PUBLIC_LINKS;PRIVATE_LINKS")
  set(root "${PROJECT_BINARY_DIR}/rooms/${target}")
  get_filename_component(link_parent "${root}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${link_parent}")
  file(CREATE_LINK "${PROJECT_SOURCE_DIR}/src/${folder}" "${root}/${folder}" SYMBOLIC)

  add_library(${target} STATIC ${arg_SOURCES})
  target_include_directories(${target} PUBLIC "${root}")
  target_link_libraries(${target}
    PUBLIC veyla_sanitizers ${arg_PUBLIC_LINKS}
    PRIVATE veyla_warnings ${arg_PRIVATE_LINKS})
endfunction()
