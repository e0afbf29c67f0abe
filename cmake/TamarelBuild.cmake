# Build conventions shared by every module: ccache, warnings, one call per module.

find_program(TAMAREL_CCACHE ccache)
if(TAMAREL_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${TAMAREL_CCACHE})
endif()

set(TAMAREL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Woverloaded-virtual -Wimplicit-fallthrough)
if(TAMAREL_WERROR)
  list(APPEND TAMAREL_WARNINGS -Werror)
endif()

# tamarel_module(<name> [STATIC|EXECUTABLE] SOURCES ... [DEPS ...] [PCH header])
# Every library and program of the project is declared through this one call.
function(tamarel_module name)
  cmake_parse_arguments(M "STATIC;EXECUTABLE" "PCH" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  if(M_EXECUTABLE)
    add_executable(${name} ${M_SOURCES})
  else()
    add_library(${name} STATIC ${M_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  endif()
  target_compile_options(${name} PRIVATE ${TAMAREL_WARNINGS})
  target_compile_definitions(${name} PRIVATE QT_NO_KEYWORDS)
  if(M_DEPS)
    target_link_libraries(${name} PRIVATE ${M_DEPS})
  endif()
  if(M_PUBLIC_DEPS)
    target_link_libraries(${name} PUBLIC ${M_PUBLIC_DEPS})
  endif()
  if(M_PCH)
    target_precompile_headers(${name} PRIVATE ${M_PCH})
  endif()
endfunction()

# tamarel_test(<name> SOURCES ... DEPS ...): a GoogleTest program registered with CTest.
function(tamarel_test name)
  cmake_parse_arguments(T "" "PCH" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${TAMAREL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(T_PCH)
    target_precompile_headers(${name} PRIVATE ${T_PCH})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAMAREL_TEST=1"
    TIMEOUT 300
    LABELS "${T_LABELS}")
endfunction()
