# Packs the Windows zip (cmake -P, from cmake/windows_package.cmake): FILES at the top of the
# folder ROOT (programs and DLLs stripped with STRIP), LICENCES in ROOT/licences, then ROOT as
# one folder in the zip ZIP. The entries
# are sorted and dated with the release, so the same build gives the same bytes.
file(REMOVE_RECURSE ${ROOT})
file(MAKE_DIRECTORY ${ROOT}/licences)
foreach(path ${FILES})
  file(COPY ${path} DESTINATION ${ROOT})
  get_filename_component(name ${path} NAME)
  if(name MATCHES "\\.(exe|dll)$")
    execute_process(COMMAND ${STRIP} --strip-unneeded ${ROOT}/${name} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "could not strip ${name}")
    endif()
  endif()
endforeach()
foreach(path ${LICENCES})
  file(COPY ${path} DESTINATION ${ROOT}/licences)
endforeach()
file(REMOVE ${ZIP})
get_filename_component(parent ${ROOT} DIRECTORY)
get_filename_component(folder ${ROOT} NAME)
file(GLOB_RECURSE entries RELATIVE ${parent} ${ROOT}/*)
list(SORT entries)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip --mtime=${MTIME} -- ${entries}
                WORKING_DIRECTORY ${parent} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not pack ${ZIP}")
endif()
