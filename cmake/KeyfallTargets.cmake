# Shared compile settings and small helpers so each folder's CMakeLists stays short.

add_library(keyfall_options INTERFACE)
target_compile_options(keyfall_options INTERFACE -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
                                                 -Wimplicit-fallthrough -Wpedantic -Wsign-conversion)
if(KEYFALL_WERROR)
  target_compile_options(keyfall_options INTERFACE -Werror)
endif()
if(KEYFALL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KEYFALL_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Coverage and sanitizers in every library, so the fuzzer sees inside the code under test.
  # Without the function check: clang 14 cannot emit its data for coroutine frames
  # ("Cannot represent a difference across sections").
  # Undefined behaviour stops the run, as in the dev build: a report that only prints would
  # let the fuzzer go on and the run pass.
  target_compile_options(keyfall_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow
                                                   -fno-sanitize-recover=undefined,float-cast-overflow
                                                   -fno-sanitize=function -fno-omit-frame-pointer
                                                   # Optimised whatever the build type: an
                                                   # unoptimised target runs a few times slower.
                                                   -O1 -gline-tables-only)
  target_link_options(keyfall_options INTERFACE -fsanitize=address,undefined,float-cast-overflow
                                                -fno-sanitize=function)
elseif(KEYFALL_TSAN)
  if(KEYFALL_SANITIZE)
    message(FATAL_ERROR "KEYFALL_TSAN and KEYFALL_SANITIZE exclude each other: use two build folders")
  endif()
  target_compile_options(keyfall_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(keyfall_options INTERFACE -fsanitize=thread)
elseif(KEYFALL_SANITIZE)
  # float-cast-overflow is not part of "undefined" but is just as undefined.
  target_compile_options(keyfall_options INTERFACE -fsanitize=address,undefined,float-cast-overflow
                                                   -fno-omit-frame-pointer
                                                   -fno-sanitize-recover=undefined,float-cast-overflow)
  target_link_options(keyfall_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()

# keyfall_library(NAME DIR [EXCLUDE SUBDIR ...] [DEPS ...]): one static library per source
# folder, built from every .cpp under it except in the EXCLUDE subfolders (libraries of
# their own, like data/files).
#
# Includes keep their paths from src/ ("engine/core/Log.h"), but a library shows the
# compiler only its own folder and, through DEPS, those of what it uses: its include
# folder is a view under the build tree holding a link to each entry of its source
# folder, excluded subfolders left out. src/LAYERS says which folder may use which; the
# layers_check test holds every include to it.
function(keyfall_library name dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;DEPS" ${ARGN})
  set(root ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${root})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${root}/*.cpp)
  set(sources)
  foreach(source ${found})
    file(RELATIVE_PATH inside ${root} ${source})
    string(REGEX MATCH "^[^/]+" top ${inside})
    if(NOT top IN_LIST ARG_EXCLUDE)
      list(APPEND sources ${source})
    endif()
  endforeach()

  set(view ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${view}/${folder})
  file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
  foreach(entry ${entries})
    if(NOT entry IN_LIST ARG_EXCLUDE)
      file(CREATE_LINK ${root}/${entry} ${view}/${folder}/${entry} SYMBOLIC)
    endif()
  endforeach()

  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${view})
    target_link_libraries(${name} PUBLIC keyfall_options ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${view})
    target_link_libraries(${name} INTERFACE keyfall_options ${ARG_DEPS})
  endif()
endfunction()

# keyfall_test(NAME DIR [FILES FILE ...] DEPS ...): one GoogleTest executable per test
# folder, or of just the given files of it.
function(keyfall_test name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;FILES" ${ARGN})
  if(ARG_FILES)
    list(TRANSFORM ARG_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/ OUTPUT_VARIABLE sources)
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE keyfall_options ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE KEYFALL_ASSETS_DIR="${KEYFALL_ASSETS_DIR}"
                                             KEYFALL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             KEYFALL_PIANO_SAMPLES_BUILT=$<BOOL:${KEYFALL_PIANO_SAMPLES_BUILT}>)
  # The case name alone in CTest; a failure still prints the case's fields.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ENVIRONMENT "KEYFALL_ASSETS_DIR=${KEYFALL_ASSETS_DIR}")
endfunction()
