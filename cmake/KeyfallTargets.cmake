# Shared compile settings and small helpers so each folder's CMakeLists stays short.

add_library(keyfall_options INTERFACE)
target_compile_options(keyfall_options INTERFACE -Wall -Wextra)
if(KEYFALL_WERROR)
  target_compile_options(keyfall_options INTERFACE -Werror)
endif()
if(KEYFALL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KEYFALL_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Coverage and sanitizers in every library, so the fuzzer sees inside the code under test.
  target_compile_options(keyfall_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(keyfall_options INTERFACE -fsanitize=address,undefined)
elseif(KEYFALL_SANITIZE)
  # float-cast-overflow is not part of "undefined" but is just as undefined.
  target_compile_options(keyfall_options INTERFACE -fsanitize=address,undefined,float-cast-overflow
                                                   -fno-omit-frame-pointer
                                                   -fno-sanitize-recover=undefined,float-cast-overflow)
  target_link_options(keyfall_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()

# keyfall_library(NAME DIR [EXCLUDE SUBDIR ...] [DEPS ...]): one static library per source
# folder, built from every .cpp under it except those in EXCLUDE (libraries of their own).
function(keyfall_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(excluded ${ARG_EXCLUDE})
    set(prefix ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${excluded}/)
    foreach(source ${sources})
      string(FIND "${source}" "${prefix}" at)
      if(at EQUAL 0)
        list(REMOVE_ITEM sources ${source})
      endif()
    endforeach()
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC keyfall_options ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE keyfall_options ${ARG_DEPS})
  endif()
endfunction()

# keyfall_test(NAME DIR DEPS ...): one GoogleTest executable per test folder.
function(keyfall_test name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE keyfall_options ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE KEYFALL_ASSETS_DIR="${KEYFALL_ASSETS_DIR}"
                                             KEYFALL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # The case name alone in CTest; a failure still prints the case's fields.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ENVIRONMENT "KEYFALL_ASSETS_DIR=${KEYFALL_ASSETS_DIR}")
endfunction()
