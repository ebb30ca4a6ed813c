# The game as a web page, built with emscripten (tools/build_web.sh configures it): the
# platform's files for the browser, the link settings the blocking frame loops and the page's
# audio need, the site folder, and the music core's unit tests for wasm32, run in Node.

# Each file in src/platform/web/ stands in for the desktop file of the same name, and for its
# POSIX file (NAME_posix.cpp) where the desktop has one per system.
file(GLOB web_platform_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp)
get_target_property(platform_sources zub_platform SOURCES)
foreach(source ${web_platform_sources})
  get_filename_component(stem ${source} NAME_WE)
  list(FILTER platform_sources EXCLUDE REGEX "/src/platform/${stem}(_posix)?\\.cpp$")
endforeach()
set_target_properties(zub_platform PROPERTIES SOURCES "${platform_sources};${web_platform_sources}")

# The site: the page written by us, and zub.js with zub.wasm beside it.
set(ZUB_SITE ${CMAKE_BINARY_DIR}/site)
set_target_properties(zub PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${ZUB_SITE})
configure_file(${CMAKE_SOURCE_DIR}/src/platform/web/index.html ${ZUB_SITE}/index.html COPYONLY)
set_target_properties(xmrender PROPERTIES EXCLUDE_FROM_ALL TRUE)

# Settings that hold a "$" go through a response file: CMake, Ninja and the shell each take one.
# SDL's Web Audio code calls these two from its own JavaScript, which the linker cannot see.
file(WRITE ${CMAKE_BINARY_DIR}/web_library_functions.rsp
     "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
# The JavaScript under the platform's web files; the calls of it that wait for the browser
# suspend the game through Asyncify.
file(GLOB web_platform_libraries CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/*.js)
set(web_waiting_calls zub_files_open_place zub_files_read zub_files_lock zub_files_unlock zub_files_replace)
list(JOIN web_waiting_calls "," web_waiting_calls)

# The link of a page's game: `runtime_methods` are what the page calls on Module.
function(zub_web_page target runtime_methods)
  foreach(library ${web_platform_libraries})
    target_link_options(${target} PRIVATE "SHELL:--js-library ${library}")
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web_platform_libraries})
  target_link_options(${target} PRIVATE
    "-sASYNCIFY_IMPORTS=[${web_waiting_calls}]"
    # Every screen's frame loop blocks; under Asyncify the flip's wait unwinds to the browser.
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=262144
    -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
    # The page starts the game on the player's first click or key, when the browser allows
    # sound, and shows its last screen when the game ends: the runtime ends with it, which
    # tells the page.
    -sINVOKE_RUN=0 "-sEXPORTED_RUNTIME_METHODS=[${runtime_methods}]" -sEXIT_RUNTIME=1
    "@${CMAKE_BINARY_DIR}/web_library_functions.rsp")
endfunction()
zub_web_page(zub callMain)

# The test site: the same page and game, with the hooks the browser tests ask the game through
# (tests/web/page_hooks.cpp) and the desktop's scripted whole games to play in the page
# (tests/web/page_replay.cpp, its pads the page's Gamepad API). Built for the tests only; a
# player is given build-web/site.
set(ZUB_TEST_SITE ${CMAKE_BINARY_DIR}/test-site)
add_executable(zub_test_site src/shell/main.cpp tests/web/page_hooks.cpp tests/web/page_replay.cpp
                             tests/web/virtual_pad_web.cpp tests/support/scripted_player.cpp)
target_include_directories(zub_test_site PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(zub_test_site PRIVATE zub_game)
set_target_properties(zub_test_site PROPERTIES OUTPUT_NAME zub SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${ZUB_TEST_SITE}
                                               EXCLUDE_FROM_ALL TRUE)
configure_file(${CMAKE_SOURCE_DIR}/src/platform/web/index.html ${ZUB_TEST_SITE}/index.html COPYONLY)
zub_web_page(zub_test_site "callMain,ccall,UTF8ToString")

# The music core's unit tests for wasm32, in Node. The output's tests run its thread, so this
# copy of the music library and the tests are built with emscripten's threads, which Node has
# (a page without special server headers has not; the game's own build does without them).
set(ZUB_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian: libgtest-dev)")
if(EXISTS ${ZUB_GTEST_SOURCE}/googletest/src/gtest-all.cc)
  set(web_thread_flags -pthread)
  add_library(zub_web_gtest STATIC ${ZUB_GTEST_SOURCE}/googletest/src/gtest-all.cc
                                   ${ZUB_GTEST_SOURCE}/googletest/src/gtest_main.cc)
  target_include_directories(zub_web_gtest SYSTEM PUBLIC ${ZUB_GTEST_SOURCE}/googletest/include
                             PRIVATE ${ZUB_GTEST_SOURCE}/googletest)
  target_compile_options(zub_web_gtest PUBLIC ${web_thread_flags})
  set_target_properties(zub_web_gtest PROPERTIES EXCLUDE_FROM_ALL TRUE)

  add_library(zub_web_music_threads STATIC ${MUSIC_SOURCES})
  target_include_directories(zub_web_music_threads PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(zub_web_music_threads PUBLIC ${web_thread_flags})
  set_target_properties(zub_web_music_threads PROPERTIES EXCLUDE_FROM_ALL TRUE)

  file(GLOB web_music_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/music/*.cpp)
  add_executable(test_music_wasm ${web_music_tests})
  target_include_directories(test_music_wasm PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(test_music_wasm PRIVATE ZUB_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(test_music_wasm PRIVATE zub_web_music_threads zub_web_gtest)
  # The fuzz corpus is read from the source tree through Node's own file system; the threads
  # are started before main, where Node can still give them workers.
  target_link_options(test_music_wasm PRIVATE ${web_thread_flags} -sNODERAWFS=1 -sENVIRONMENT=node,worker
                      -sPTHREAD_POOL_SIZE=8 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)
  set_target_properties(test_music_wasm PROPERTIES SUFFIX ".js" EXCLUDE_FROM_ALL TRUE)
endif()
