# zudaz_add_tests(<name> LIBS <libs...> DIRS <dirs...> [REGISTER <functions...>] [FRAMEWORK]
#                 [ENVIRONMENT <VAR=value...>])
# One GoogleTest executable from every *.cpp in the given test folders. Its
# main() is generated: it gives the tests settings and data folders of their
# own (cmake/test_home.h), then calls the REGISTER functions (the libraries'
# registration functions, lowest library first) before the tests run. With
# FRAMEWORK (the tests link framework_app) it then starts the default
# framework, as the program does, and stops it after the tests. ENVIRONMENT
# sets variables for every test it runs (QT_QPA_PLATFORM=offscreen for
# widget tests).
# The test executables whose tests start threads. They carry the CTest label
# "threads" and are what the target thread_tests builds: the ThreadSanitizer
# run (scripts/test --thread) builds and runs only these. A program whose test
# sources start a thread and is missing here fails the CTest check
# ThreadLabels.EveryProgramThatStartsThreadsRunsUnderThreadSanitizer.
set(ZUDAZ_THREAD_TESTS
  platform_tests framework_core_tests framework_threads_tests framework_log_tests framework_settings_tests
  framework_app_tests framework_app_service_tests zudaz_units_concurrent_tests patient_record_cache_tests
  patient_record_program_tests emr_service_proxy_tests patient_record_vmr_tests hl7_codec_tests config_tests
  config_launch_tests transport_tests archetypes_guard_tests)
# The archetype builders are per thread; two threads build and parse at once.
list(APPEND ZUDAZ_THREAD_TESTS archetypes_model_tests archetypes_reading_tests)
if(ZUDAZ_BUILD_TESTS)
  add_custom_target(thread_tests)
endif()
# The class symbols' property index is read on several threads at once.
list(APPEND ZUDAZ_THREAD_TESTS zudaz_symbols_tests)
# The analyte conversion table is indexed by the first of several threads.
list(APPEND ZUDAZ_THREAD_TESTS zudaz_engine_quantity_tests)
# The connection manager's tests run peer threads and parallel sends.
list(APPEND ZUDAZ_THREAD_TESTS transport_connection_tests)
# The offline server relays on a thread of its own beside peer threads.
list(APPEND ZUDAZ_THREAD_TESTS transport_offline_tests)
# Language versions are per thread.
list(APPEND ZUDAZ_THREAD_TESTS zudaz_engine_datatypes_tests)
# The first declaration of the engine's types is asked for by eight threads at once.
list(APPEND ZUDAZ_THREAD_TESTS zudaz_engine_registration_tests)
# Parser objects run side by side, each under its thread's language version.
list(APPEND ZUDAZ_THREAD_TESTS zudaz_engine_compiler_thread_tests)
# Rule modules on two threads, each with its own run nesting.
list(APPEND ZUDAZ_THREAD_TESTS zudaz_engine_runtime_thread_tests)
# The directory tests serve hostile replies from a thread of their own.
list(APPEND ZUDAZ_THREAD_TESTS security_pki_directory_tests)
# The staff cache is looked up on several threads beside a pool refresh.
list(APPEND ZUDAZ_THREAD_TESTS hl7_processing_request_tests)
# Pool jobs process batches while the modifier presets reload.
list(APPEND ZUDAZ_THREAD_TESTS hl7_processing_module_tests)
# The IDE's openers wait for xdg-open on a worker thread.
list(APPEND ZUDAZ_THREAD_TESTS ide_tests)
# The configuration frames' tests send through the connection manager to a listener thread.
list(APPEND ZUDAZ_THREAD_TESTS transport_ui_tests)
# The PKI key manager's prompts from workers, and signing on a worker thread.
list(APPEND ZUDAZ_THREAD_TESTS security_pki_key_manager_tests security_pki_interface_tests)
# Two processes change one key store file at once.
list(APPEND ZUDAZ_THREAD_TESTS security_pki_tests)
# The PKI engine's road test answers as the server from a listener thread.
list(APPEND ZUDAZ_THREAD_TESTS security_pki_signing_tests)
# Terminology requests go to a scripted server thread.
list(APPEND ZUDAZ_THREAD_TESTS terminology_snomed_tests terminology_expressions_tests terminology_pickers_tests)
# The engine's terminology values ask the scripted terminology server.
list(APPEND ZUDAZ_THREAD_TESTS zudaz_engine_terminology_tests)
# Two threads parse query-box texts at once.
list(APPEND ZUDAZ_THREAD_TESTS terminology_query_box_tests)
# A database build runs on a pool thread while the page stays usable.
list(APPEND ZUDAZ_THREAD_TESTS terminology_ui_tests)
# A held class registry is used on one thread while another replaces it.
list(APPEND ZUDAZ_THREAD_TESTS zudaz_runtime_tests)
# The archetype repository downloads from a server thread.
list(APPEND ZUDAZ_THREAD_TESTS archetypes_repository_tests)
# The conversion asks the scripted terminology server, a thread of its own.
list(APPEND ZUDAZ_THREAD_TESTS archetypes_convert_tests)
# The local SNOMED database searches on pooled connections while a build runs.
list(APPEND ZUDAZ_THREAD_TESTS terminology_local_db_tests)
# Shared grammar, JSON and term-map tables are first used by several threads at once.
list(APPEND ZUDAZ_THREAD_TESTS grammar_tests framework_json_tests framework_xml_tests models_iso21090_tests)
# The network tests serve from threads of their own.
list(APPEND ZUDAZ_THREAD_TESTS framework_net_tests)
# Worker threads reach the forms through the GUI thread (framework/ui/guithread.h).
list(APPEND ZUDAZ_THREAD_TESTS framework_ui_tests security_pki_ui_tests ide_ui_tests)
# Wizard lookups are registered and found from several threads at once.
list(APPEND ZUDAZ_THREAD_TESTS zudaz_wizard_tests)
# The registrar, the null HD and a segment's child counts are first reached from several threads.
list(APPEND ZUDAZ_THREAD_TESTS hl7_core_tests hl7_identifier_tests)

# One precompiled header shared by every test program (cmake/test_pch.h:
# GoogleTest, the standard headers the tests use most, the platform's object
# root). A test source spends most of its -O0 compile parsing; this parses
# the common part once per build instead of once per source (a quarter of a
# test source's compile time). The tests' own flags are alike (-O0, -fPIC,
# the same build type and sanitizers), so they all reuse this one.
if(ZUDAZ_BUILD_TESTS)
  add_library(zudaz_test_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/test_pch.cpp ${PROJECT_SOURCE_DIR}/cmake/test_pch.c)
  target_link_libraries(zudaz_test_pch PRIVATE GTest::gtest)
  # -fPIC everywhere: Qt's libraries ask it of their users, and a header
  # precompiled with other code-model flags is not taken.
  target_compile_options(zudaz_test_pch PRIVATE -O0 -fPIC)
  target_precompile_headers(zudaz_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/test_pch.h)
endif()

function(zudaz_add_tests name)
  if(NOT ZUDAZ_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "FRAMEWORK" "" "LIBS;DIRS;REGISTER;ENVIRONMENT" ${ARGN})
  set(srcs)
  foreach(d ${T_DIRS})
    file(GLOB s CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  set(decls "")
  set(calls "")
  foreach(f ${T_REGISTER})
    string(APPEND decls "void ${f}();\n")
    string(APPEND calls "  ${f}();\n")
  endforeach()
  set(run "  return RUN_ALL_TESTS();\n")
  if(T_FRAMEWORK)
    string(APPEND decls "void StartDefaultFramework();\nvoid StopDefaultFramework();\n")
    string(APPEND calls "  StartDefaultFramework();\n")
    set(run "  const int result = RUN_ALL_TESTS();\n  StopDefaultFramework();\n  return result;\n")
  endif()
  set(main ${CMAKE_CURRENT_BINARY_DIR}/${name}_main.cpp)
  file(GENERATE OUTPUT ${main} CONTENT
"// Generated by zudaz_add_tests.
#include <gtest/gtest.h>

#include \"cmake/test_home.h\"

${decls}
int main(int argc, char** argv) {
  const TTestHome home(argv);
  ::testing::InitGoogleTest(&argc, argv);
${calls}${run}}
")
  add_executable(${name} ${srcs} ${main})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  # The tests' own sources build unoptimised (the libraries they check keep
  # their level): about half the compile time, the sanitizers' checks
  # unchanged.
  target_compile_options(${name} PRIVATE -O0 -fPIC)
  target_precompile_headers(${name} REUSE_FROM zudaz_test_pch)
  zudaz_embed_version(${name})
  # Symbol names in crash reports and stack texts.
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  set(properties)
  if(T_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
  if(name IN_LIST ZUDAZ_THREAD_TESTS)
    list(APPEND properties LABELS threads)
    add_dependencies(thread_tests ${name})
  endif()
  if(properties)
    list(PREPEND properties PROPERTIES)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    ${properties})
endfunction()

# zudaz_header_checked_by_source(<header> <out>)
# Sets <out> to TRUE when <header> is guarded by "#pragma once" and the
# first include of the source beside it of the same name is that header.
function(zudaz_header_checked_by_source header out)
  set(${out} FALSE PARENT_SCOPE)
  get_filename_component(dir ${header} DIRECTORY)
  get_filename_component(stem ${header} NAME_WE)
  set(source ${dir}/${stem}.cpp)
  if(NOT EXISTS ${source})
    return()
  endif()
  file(STRINGS ${header} guard REGEX "^[ \t]*#[ \t]*pragma[ \t]+once" LIMIT_COUNT 1)
  file(STRINGS ${source} first REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]" LIMIT_COUNT 1)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${header})
  if(guard AND first MATCHES "[\"<](${rel}|${stem}\\.h)[\">]")
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# zudaz_add_header_check(<name> LIBS <libs...> HEADERS <headers...>)
# An object library of one source per header that includes only that header,
# so a header that leans on what its includers happened to include first
# fails the build. A header whose own source (same folder, same name, .cpp)
# includes it first and that is guarded by "#pragma once" is already checked
# by that source's compile, so it gets no source here: most headers are, and
# compiling them twice was a sixth of the plain build. Only the plain build
# checks: the sanitized builds run the tests, and a header compiles alike
# under them.
function(zudaz_add_header_check name)
  if(NOT ZUDAZ_BUILD_TESTS OR ZUDAZ_SANITIZE OR ZUDAZ_SANITIZE_THREAD)
    return()
  endif()
  cmake_parse_arguments(H "" "" "LIBS;HEADERS" ${ARGN})
  set(srcs)
  foreach(h ${H_HEADERS})
    zudaz_header_checked_by_source(${h} checked)
    if(checked)
      continue()
    endif()
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${h})
    string(MAKE_C_IDENTIFIER ${rel} id)
    set(src ${CMAKE_CURRENT_BINARY_DIR}/${name}/${id}.cpp)
    file(GENERATE OUTPUT ${src} CONTENT "#include \"${rel}\"\n#include \"${rel}\"  // and guarded against a second include\n")
    list(APPEND srcs ${src})
  endforeach()
  add_library(${name} OBJECT ${srcs})
  target_link_libraries(${name} PRIVATE ${H_LIBS})
endfunction()

# zudaz_unoptimised_generated_sources()
# In the sanitized and fuzz builds, every C++ source the build generates (the
# classes from the data tables, the grammars' parsers) compiles at -O0. Their
# sanitized compile at -O1 was a quarter of those builds' time and -O0 takes
# two fifths off it; what they run in the tests is quick either way, and the
# sanitizers check them alike. Called once, after every target is defined.
function(zudaz_unoptimised_generated_sources)
  if(NOT (ZUDAZ_SANITIZE OR ZUDAZ_SANITIZE_THREAD OR ZUDAZ_FUZZ))
    return()
  endif()
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
        continue()
      endif()
      get_target_property(sources ${target} SOURCES)
      set(generated)
      foreach(source ${sources})
        string(FIND "${source}" "${PROJECT_BINARY_DIR}/" at)
        if(at EQUAL 0 AND source MATCHES "\\.(cpp|c)$" AND NOT source MATCHES "/CMakeFiles/")
          list(APPEND generated ${source})
        endif()
      endforeach()
      if(generated)
        set_source_files_properties(${generated} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -O0)
      endif()
    endforeach()
  endwhile()
endfunction()
