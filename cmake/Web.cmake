# The browser build (emscripten): the libraries come from tools/web/deps.sh, which builds them from
# Debian's source packages into EDGEWAVE_WEB_DEPS; tools/web/build.sh passes it. The page is made
# by edgewave_web_page() at the end of the main CMakeLists.txt.

if(NOT EDGEWAVE_WEB_DEPS)
  message(FATAL_ERROR "The browser build needs -DEDGEWAVE_WEB_DEPS=<the folder tools/web/deps.sh prints>")
endif()
list(PREPEND CMAKE_PREFIX_PATH "${EDGEWAVE_WEB_DEPS}")
list(PREPEND CMAKE_FIND_ROOT_PATH "${EDGEWAVE_WEB_DEPS}")
set(EDGEWAVE_TESTS OFF CACHE BOOL "" FORCE) # the tests run natively; the page has tests of its own
set(EDGEWAVE_FUZZ OFF CACHE BOOL "" FORCE)
set(EDGEWAVE_SANITIZE OFF CACHE BOOL "" FORCE)
# The page's benchmark is the game's (bench/game_bench.cpp and its allocation count), made by
# edgewave_web_page().
set(EDGEWAVE_BENCH OFF CACHE BOOL "" FORCE)

find_package(box2d REQUIRED)
find_package(SDL2 REQUIRED)
# SDL2_image decodes PNG and JPEG with its own stb_image, but its package file still asks for libpng
# and libjpeg; empty targets answer for them.
foreach(lib PNG::PNG JPEG::JPEG)
  add_library(${lib} INTERFACE IMPORTED)
endforeach()
find_package(SDL2_image REQUIRED)
find_package(SDL2_ttf REQUIRED)
find_package(SDL2_mixer REQUIRED)
find_package(benchmark REQUIRED)
# The static builds name their targets with "-static"; the desktop's names stand for them.
foreach(lib SDL2_image SDL2_ttf SDL2_mixer)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    target_link_libraries(${lib}::${lib} INTERFACE ${lib}::${lib}-static)
  endif()
endforeach()
# The header-only libraries, copied from the machine's Debian packages.
foreach(lib nlohmann_json::nlohmann_json CLI11::CLI11)
  add_library(${lib} INTERFACE IMPORTED)
  target_include_directories(${lib} INTERFACE "${EDGEWAVE_WEB_DEPS}/include")
endforeach()

# What the page and the benchmark read: the content, and the fonts where the renderer looks for them.
set(EDGEWAVE_WEB_FILES
  "--preload-file=${CMAKE_SOURCE_DIR}/content@/content"
  "--preload-file=${CMAKE_BINARY_DIR}/locale@/locale"
  "--preload-file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "--preload-file=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
# SDL calls helpers of emscripten's JavaScript library (web/sdl-helpers.txt names them) that
# emscripten's own port of SDL would have asked for.
set(EDGEWAVE_WEB_LINK -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -lGL
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl-helpers.txt")

# The page: build/web/site holds everything a static web server needs (index.html and its loader,
# edgewave.js, edgewave.wasm, edgewave.data, the manifest, the icons, the service worker and the
# compressed copies), and bench/ beside it the benchmark page.
function(edgewave_web_page)
  set(site "${CMAKE_BINARY_DIR}/site")
  add_executable(edgewave src/app/Browser.cpp)
  target_link_libraries(edgewave PRIVATE edgewave_app)
  edgewave_warnings(edgewave)
  set_target_properties(edgewave PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${site}")
  target_link_options(edgewave PRIVATE ${EDGEWAVE_WEB_LINK} ${EDGEWAVE_WEB_FILES} -lidbfs.js
    "--pre-js=${CMAKE_SOURCE_DIR}/web/pre.js" "-sEXPORTED_RUNTIME_METHODS=['FS','ccall']")
  set_property(TARGET edgewave APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js")
  # The content is packed at the link: a changed scene links again, so the site never serves the
  # content of an earlier build.
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
  set_property(TARGET edgewave APPEND PROPERTY LINK_DEPENDS ${packed} ${EDGEWAVE_CATALOGUES})
  add_dependencies(edgewave edgewave_catalogues)
  # The page's own files and the icons beside the game's, then tools/web/site.mjs: the list of files
  # with the build's version, the service worker, and the compressed copies. Run again whenever the
  # game or one of these files changed.
  set(page_files "${CMAKE_SOURCE_DIR}/web/index.html" "${CMAKE_SOURCE_DIR}/web/loader.js"
    "${CMAKE_SOURCE_DIR}/web/edgewave.webmanifest")
  file(GLOB icons "${CMAKE_SOURCE_DIR}/dist/icons/edgewave-*.png")
  find_program(EDGEWAVE_NODE node REQUIRED)
  # site.mjs runs these two; a missing one fails here, not halfway through a build.
  find_program(EDGEWAVE_GZIP gzip REQUIRED)
  find_program(EDGEWAVE_BROTLI brotli REQUIRED)
  add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/site.stamp"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} "${site}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${site}/icons"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${icons} "${site}/icons"
    COMMAND "${EDGEWAVE_NODE}" "${CMAKE_SOURCE_DIR}/tools/web/site.mjs" "${site}"
    COMMAND ${CMAKE_COMMAND} -E touch "${CMAKE_BINARY_DIR}/site.stamp"
    DEPENDS edgewave ${page_files} ${icons} "${CMAKE_SOURCE_DIR}/web/sw.js" "${CMAKE_SOURCE_DIR}/tools/web/site.mjs"
    COMMENT "Sealing the page: file list, service worker, compressed copies"
    VERBATIM)
  add_custom_target(edgewave_site ALL DEPENDS "${CMAKE_BINARY_DIR}/site.stamp")

  # The game's benchmark, to set the browser's speed beside the desktop's. It reads the content
  # where the desktop build has it, in the source tree.
  add_executable(edgewave_bench bench/game_bench.cpp bench/Allocations.cpp)
  target_link_libraries(edgewave_bench PRIVATE edgewave_app benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(edgewave_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${site}/bench")
  target_link_options(edgewave_bench PRIVATE ${EDGEWAVE_WEB_LINK}
    "--preload-file=${CMAKE_SOURCE_DIR}/content@${CMAKE_SOURCE_DIR}/content")
  target_compile_definitions(edgewave_bench PRIVATE EDGEWAVE_SOURCE_CONTENT="${CMAKE_SOURCE_DIR}/content")
  add_custom_command(TARGET edgewave_bench POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/web/bench.html" "${site}/bench/index.html")
endfunction()
