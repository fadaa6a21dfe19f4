# What `cmake --install` puts under the prefix:
#   bin/veyla, bin/veyla-cli                        the window and the command-line tool
#   share/applications/veyla.desktop               the desktop entry (menu, "Open with")
#   share/icons/hicolor/{scalable,NxN}/apps/veyla.* the application icon
#   share/man/man1/veyla.1.gz, veyla-cli.1.gz      the manual pages of the two programs,
#   share/man/zh_CN/man1/veyla.1.gz, veyla-cli.1.gz  and in Chinese
#   share/bash-completion/completions/veyla-cli    completions of veyla-cli for bash,
#   share/zsh/{vendor-completions,site-functions}/_veyla-cli   zsh (by the prefix)
#   share/fish/vendor_completions.d/veyla-cli.fish             and fish
#   share/locale/zh_CN/LC_MESSAGES/veyla-cli.mo    veyla-cli's texts in Chinese
#   share/doc/veyla/copyright, changelog.Debian.gz  the copyright and the changelog
#   share/lintian/overrides/veyla                   the lintian tags passed by, and why
# Installed programs carry no RPATH: they link only system libraries, and a path into the
# build tree must never leak into an installed file.

set(VEYLA_ICON_DIR "${PROJECT_SOURCE_DIR}/data/icons")
set(VEYLA_ICON_PNG_SIZES 48 128 256)

# Filled in below and handed to the install and package tests: what the package must contain.
set(VEYLA_INSTALLED_FILES "")

foreach(program IN ITEMS veyla veyla-cli)
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "" INSTALL_RPATH_USE_LINK_PATH OFF)
    # Relocations read-only and bound at start-up, as Debian's hardened builds link.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT WIN32)
      target_link_options(${program} PRIVATE -Wl,-z,relro -Wl,-z,now)
    endif()
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    list(APPEND VEYLA_INSTALLED_FILES "${CMAKE_INSTALL_BINDIR}/${program}")
  endif()
endforeach()

if(TARGET veyla)
  install(FILES veyla.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  list(APPEND VEYLA_INSTALLED_FILES "${CMAKE_INSTALL_DATADIR}/applications/veyla.desktop")

  # Icons arrive with the window; a new icon file changes the folder, which reconfigures.
  if(IS_DIRECTORY "${VEYLA_ICON_DIR}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VEYLA_ICON_DIR}")
  endif()
  set(hicolor "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
  if(EXISTS "${VEYLA_ICON_DIR}/veyla.svg")
    install(FILES "${VEYLA_ICON_DIR}/veyla.svg" DESTINATION ${hicolor}/scalable/apps)
    list(APPEND VEYLA_INSTALLED_FILES "${hicolor}/scalable/apps/veyla.svg")
  endif()
  foreach(size IN LISTS VEYLA_ICON_PNG_SIZES)
    if(EXISTS "${VEYLA_ICON_DIR}/veyla-${size}.png")
      install(FILES "${VEYLA_ICON_DIR}/veyla-${size}.png"
              DESTINATION ${hicolor}/${size}x${size}/apps RENAME veyla.png)
      list(APPEND VEYLA_INSTALLED_FILES "${hicolor}/${size}x${size}/apps/veyla.png")
    endif()
  endforeach()
endif()

# The manual pages, compressed the way Debian ships them: maximum level, no name or time
# stamp, so the same page always gives the same bytes.
find_program(VEYLA_GZIP gzip REQUIRED)
find_program(VEYLA_PO4A_TRANSLATE po4a-translate)
foreach(program IN ITEMS veyla veyla-cli)
  if(TARGET ${program})
    set(man_page "${CMAKE_CURRENT_SOURCE_DIR}/${program}.1")
    set(man_page_gz "${CMAKE_CURRENT_BINARY_DIR}/${program}.1.gz")
    add_custom_command(
      OUTPUT "${man_page_gz}"
      COMMAND "${VEYLA_GZIP}" -9 -n -c "${man_page}" > "${man_page_gz}"
      DEPENDS "${man_page}"
      COMMENT "Compressing the manual page ${program}.1"
      VERBATIM)
    add_custom_target(${program}-man-page ALL DEPENDS "${man_page_gz}")
    install(FILES "${man_page_gz}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    list(APPEND VEYLA_INSTALLED_FILES "${CMAKE_INSTALL_MANDIR}/man1/${program}.1.gz")
    # In Chinese: the page with each paragraph put through po/man/zh_CN.po (a paragraph it
    # lacks stays English), set as groff sets Chinese (po/man/zh_CN.add), compressed alike.
    if(VEYLA_PO4A_TRANSLATE)
      set(zh_page "${CMAKE_CURRENT_BINARY_DIR}/zh_CN/${program}.1")
      add_custom_command(
        OUTPUT "${zh_page}.gz"
        COMMAND "${VEYLA_PO4A_TRANSLATE}" -f man -M UTF-8 -L UTF-8 -m "${man_page}"
                -p "${PROJECT_SOURCE_DIR}/po/man/zh_CN.po" -a "${PROJECT_SOURCE_DIR}/po/man/zh_CN.add"
                -l "${zh_page}" -k 0
        COMMAND "${VEYLA_GZIP}" -9 -n -k -f "${zh_page}"
        DEPENDS "${man_page}" "${PROJECT_SOURCE_DIR}/po/man/zh_CN.po"
                "${PROJECT_SOURCE_DIR}/po/man/zh_CN.add"
        COMMENT "Translating the manual page ${program}.1 into Chinese"
        VERBATIM)
      add_custom_target(${program}-man-page-zh-cn ALL DEPENDS "${zh_page}.gz")
      set_property(GLOBAL APPEND PROPERTY VEYLA_TRANSLATED_MAN_PAGES "${zh_page}")
      install(FILES "${zh_page}.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/zh_CN/man1)
      list(APPEND VEYLA_INSTALLED_FILES "${CMAKE_INSTALL_MANDIR}/zh_CN/man1/${program}.1.gz")
    endif()
  endif()
endforeach()

# The paragraphs of the manual pages extracted anew into po/man/veyla-man.pot for translators.
find_program(VEYLA_PO4A_UPDATEPO po4a-updatepo)
if(VEYLA_PO4A_UPDATEPO)
  add_custom_target(veyla-man-pot
    COMMAND "${VEYLA_PO4A_UPDATEPO}" -f man -M UTF-8 --package-name veyla
            -m packaging/veyla-cli.1 -m packaging/veyla.1 -p po/man/veyla-man.pot
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    COMMENT "Extracting the paragraphs of the manual pages into po/man/veyla-man.pot"
    VERBATIM)
endif()

# veyla-cli's texts in Chinese.
get_property(catalogue GLOBAL PROPERTY VEYLA_CLI_CATALOGUE)
if(TARGET veyla-cli AND catalogue)
  install(FILES "${catalogue}" DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/zh_CN/LC_MESSAGES)
  list(APPEND VEYLA_INSTALLED_FILES "${CMAKE_INSTALL_LOCALEDIR}/zh_CN/LC_MESSAGES/veyla-cli.mo")
endif()

# The copyright and the changelog, where Debian keeps them; the changelog compressed as the
# manual pages are.
set(doc_dir "${CMAKE_INSTALL_DATADIR}/doc/veyla")
set(changelog_gz "${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz")
add_custom_command(
  OUTPUT "${changelog_gz}"
  COMMAND "${VEYLA_GZIP}" -9 -n -c "${CMAKE_CURRENT_SOURCE_DIR}/changelog.Debian" > "${changelog_gz}"
  DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/changelog.Debian"
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(veyla-changelog ALL DEPENDS "${changelog_gz}")
install(FILES copyright "${changelog_gz}" DESTINATION ${doc_dir})
list(APPEND VEYLA_INSTALLED_FILES "${doc_dir}/copyright" "${doc_dir}/changelog.Debian.gz")
# What lintian is told to pass by, and why.
install(FILES lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME veyla)
list(APPEND VEYLA_INSTALLED_FILES "${CMAKE_INSTALL_DATADIR}/lintian/overrides/veyla")

# Shell completions, written by the built tool from its own tables (so only where it runs).
if(TARGET veyla-cli AND NOT CMAKE_CROSSCOMPILING)
  set(completions "${CMAKE_CURRENT_BINARY_DIR}/completions")
  set(completion_files "")
  foreach(shell_file IN ITEMS "bash:veyla-cli" "zsh:_veyla-cli" "fish:veyla-cli.fish")
    string(REPLACE ":" ";" shell_file "${shell_file}")
    list(GET shell_file 0 shell)
    list(GET shell_file 1 name)
    add_custom_command(
      OUTPUT "${completions}/${name}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${completions}"
      COMMAND veyla-cli completion ${shell} > "${completions}/${name}"
      DEPENDS veyla-cli
      COMMENT "Writing the ${shell} completion of veyla-cli"
      VERBATIM)
    list(APPEND completion_files "${completions}/${name}")
  endforeach()
  add_custom_target(veyla-completions ALL DEPENDS ${completion_files})
  install(FILES "${completions}/veyla-cli"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  install(FILES "${completions}/veyla-cli.fish"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
  # zsh looks in vendor-completions below /usr (Debian's own packages) and in site-functions
  # below any other prefix, such as /usr/local. The prefix is known only when installing (a
  # package is staged below a folder of its own, so it ends in /usr there).
  install(CODE "
    if(CMAKE_INSTALL_PREFIX MATCHES \"/usr$\")
      set(veyla_zsh_folder vendor-completions)
    else()
      set(veyla_zsh_folder site-functions)
    endif()
    file(INSTALL \"${completions}/_veyla-cli\"
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/zsh/\${veyla_zsh_folder}\")")
  # <zsh> stands for that folder in the lists the tests compare with.
  list(APPEND VEYLA_INSTALLED_FILES
       "${CMAKE_INSTALL_DATADIR}/bash-completion/completions/veyla-cli"
       "${CMAKE_INSTALL_DATADIR}/<zsh>/_veyla-cli"
       "${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d/veyla-cli.fish")
endif()
