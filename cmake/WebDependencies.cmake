# The browser build has none of the system's compiled libraries: the header-only ones
# (JSON, logging with its formatter, the command line) are taken from the system's
# include folder through a view that holds only them, so no host C library header can
# reach the emscripten compiler.
set(KEYFALL_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${KEYFALL_WEB_INCLUDE})
foreach(folder nlohmann spdlog fmt CLI)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "The web build needs /usr/include/${folder}: run scripts/install-deps")
  endif()
  file(CREATE_LINK /usr/include/${folder} ${KEYFALL_WEB_INCLUDE}/${folder} SYMBOLIC)
endforeach()

add_library(keyfall_web_headers INTERFACE)
target_include_directories(keyfall_web_headers SYSTEM INTERFACE ${KEYFALL_WEB_INCLUDE})

add_library(nlohmann_json::nlohmann_json ALIAS keyfall_web_headers)
add_library(CLI11::CLI11 ALIAS keyfall_web_headers)
add_library(keyfall_web_spdlog INTERFACE)
target_link_libraries(keyfall_web_spdlog INTERFACE keyfall_web_headers)
target_compile_definitions(keyfall_web_spdlog INTERFACE SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
add_library(spdlog::spdlog ALIAS keyfall_web_spdlog)

# Sound files: the Vorbis decoder of the system's single-file library collection,
# compiled as C in a library of its own so its code meets none of our warnings.
if(NOT EXISTS /usr/include/stb/stb_vorbis.h)
  message(FATAL_ERROR "The web build needs /usr/include/stb/stb_vorbis.h (libstb-dev): run scripts/install-deps web")
endif()
enable_language(C)
file(CREATE_LINK /usr/include/stb ${KEYFALL_WEB_INCLUDE}/stb SYMBOLIC)
file(WRITE ${CMAKE_BINARY_DIR}/web-vorbis/vorbis.c "#include <stb/stb_vorbis.h>\n")
add_library(keyfall_web_vorbis STATIC ${CMAKE_BINARY_DIR}/web-vorbis/vorbis.c)
target_include_directories(keyfall_web_vorbis SYSTEM PUBLIC ${KEYFALL_WEB_INCLUDE})
set(KEYFALL_SOUND_FILE_LIBRARY keyfall_web_vorbis)

# This compiler's only coroutines are the pre-standard ones (engine/core/Coroutine.h
# picks them), and it warns at every coroutine that they are to go.
target_compile_options(keyfall_options INTERFACE -Wno-deprecated-experimental-coroutine)

# A bad song or save is reported through exceptions in a few readers: keep them working
# (emscripten ignores them unless asked), and let memory grow with the songs.
target_compile_options(keyfall_options INTERFACE -fexceptions)
target_link_options(keyfall_options INTERFACE -fexceptions -sALLOW_MEMORY_GROWTH=1)
