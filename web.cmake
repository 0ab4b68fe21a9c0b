# The browser build: the game as WebAssembly for WebGL 2, its assets and fonts packed into the
# page's data file. scripts/web configures it with the libraries of a wasm prefix.
# A static FreeType needs the PNG (colour emoji) and zlib it was built with.
find_package(PNG REQUIRED)
set_property(TARGET Freetype::Freetype APPEND PROPERTY INTERFACE_LINK_LIBRARIES PNG::PNG)

find_program(PYFTSUBSET pyftsubset REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The fonts, cut down to the characters the assets and the code can show, keep the paths the
# renderer opens on a desktop.
set(WEB_FONTS
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
    /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf)
file(GLOB_RECURSE WEB_TEXT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.json
     ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/web/fonts)
set(WEB_CHARS ${CMAKE_BINARY_DIR}/web/characters.txt)
add_custom_command(OUTPUT ${WEB_CHARS}
                   COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/font_characters.py
                           ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/src ${WEB_CHARS}
                   DEPENDS ${CMAKE_SOURCE_DIR}/tools/font_characters.py ${WEB_TEXT_SOURCES}
                   VERBATIM)
set(WEB_FONT_FILES "")
# Each as one SHELL: option, since CMake folds repeated options into one.
set(WEB_PRELOAD "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
                "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/config/settings.json")
foreach(font ${WEB_FONTS})
  get_filename_component(name ${font} NAME)
  set(cut ${CMAKE_BINARY_DIR}/web/fonts/${name})
  add_custom_command(OUTPUT ${cut}
                     COMMAND ${PYFTSUBSET} ${font} --text-file=${WEB_CHARS} --output-file=${cut}
                             --layout-features=* --no-hinting
                     DEPENDS ${font} ${WEB_CHARS} VERBATIM)
  list(APPEND WEB_FONT_FILES ${cut})
  list(APPEND WEB_PRELOAD "SHELL:--preload-file ${cut}@${font}")
endforeach()
add_custom_target(web_fonts DEPENDS ${WEB_FONT_FILES})
add_dependencies(sneaky-stink web_fonts)

set(WEB_JS ${CMAKE_SOURCE_DIR}/src/platform/app/browser_pre.js)
target_link_options(sneaky-stink PRIVATE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web -sEXIT_RUNTIME=1 -lidbfs.js -sFORCE_FILESYSTEM=1
  # SDL's web audio calls these; CMake would double the '$' of their names on the command line.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/src/platform/app/browser_library.json"
  "SHELL:--pre-js ${WEB_JS}" ${WEB_PRELOAD})
set_property(TARGET sneaky-stink APPEND PROPERTY LINK_DEPENDS ${WEB_JS} ${WEB_FONT_FILES})
set_target_properties(sneaky-stink PROPERTIES SUFFIX ".js")
