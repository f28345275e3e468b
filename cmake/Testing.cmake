# zudaz_add_tests(<name> LIBS <libs...> DIRS <dirs...>)
# One GoogleTest executable from every *.cpp in the given test folders.
function(zudaz_add_tests name)
  if(NOT ZUDAZ_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "LIBS;DIRS" ${ARGN})
  set(srcs)
  foreach(d ${T_DIRS})
    file(GLOB s CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock )
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
