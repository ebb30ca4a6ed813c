# Run by CPack before it packs the .deb: the programs lose the .comment and .note sections that
# a plain strip leaves, as Debian's own packaging tools do.
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/games/*")
if(NOT programs)
  message(FATAL_ERROR "no programs under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/games to strip")
endif()
foreach(program ${programs})
  execute_process(COMMAND ${CPACK_ZUB_STRIP} --remove-section=.comment --remove-section=.note ${program}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
