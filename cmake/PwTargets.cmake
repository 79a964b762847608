# Build settings and the helpers that every folder uses to declare its targets.

set(PW_WARNINGS -Wall -Wextra -Werror -Wno-cast-function-type)

if(PW_TARGET)
  # A build folder keeps the compiler it was first configured with, whatever the
  # toolchain file says later.
  if(NOT CMAKE_CXX_COMPILER MATCHES "-win32$")
    message(FATAL_ERROR "${CMAKE_BINARY_DIR} was configured with ${CMAKE_CXX_COMPILER}; the Windows build "
                        "needs the win32 thread model (cmake/mingw-i686.cmake): remove the folder and configure again.")
  endif()
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  # No MinGW runtime DLL is shipped: libgcc, libstdc++ and winpthread go in statically.
  set(PW_STATIC_LINK -static -static-libgcc -static-libstdc++)
  # DLLs that load into other programs keep their sections on page boundaries in
  # the file as well. Wine maps such sections from the file; sections at the
  # linker's usual 512-byte alignment it reads into private memory of every
  # process that loads them (measured: 1.4 MB of the core library, 1 MB of the
  # resource library, 3.3 MB of the simulated ZBAPI.DLL).
  set(PW_PAGED_IMAGE -Wl,--file-alignment,0x1000)
  # The 64-bit side runs on 64-bit Windows only, which is Vista or later.
  if(PW_WIN64)
    add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0600)
    set(PW_WINE_ARCH win64)
  else()
    add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0501)
    set(PW_WINE_ARCH win32)
  endif()
  set(PW_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
  set(PW_WINE_DIR ${CMAKE_BINARY_DIR}/wine)
  configure_file(${CMAKE_SOURCE_DIR}/tests/wine-run.in ${PW_EMULATOR} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PW_EMULATOR})
  if(PW_WIN64)
    set(PW_WIN32_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH "The 32-bit build whose programs the 64-bit tests use")
    set(PW_DESKTOP_HOLDER ${PW_WIN32_BUILD}/bin/pw_desktop_holder.exe)
  else()
    set(PW_DESKTOP_HOLDER $<TARGET_FILE:pw_desktop_holder>)
  endif()
else()
  option(PW_SANITIZE "Build the native pure logic with ASan and UBSan" ON)
  if(PW_SANITIZE)
    set(PW_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  endif()
endif()

# pw_library(name SOURCES ... [LIBS ...] [NATIVE]): a static library of product code.
# NATIVE marks pure logic, built in both builds; the others exist only for Windows.
function(pw_library name)
  cmake_parse_arguments(A "NATIVE" "" "SOURCES;LIBS" ${ARGN})
  if(NOT PW_TARGET AND NOT A_NATIVE)
    return()
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${PW_WARNINGS} ${PW_SAN_FLAGS})
  if(A_LIBS)
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  endif()
  if(PW_NATIVE AND PW_SAN_FLAGS)
    target_link_options(${name} PUBLIC ${PW_SAN_FLAGS})
  endif()
endfunction()

# pw_executable / pw_dll: Windows programs and DLLs (built for the target only).
function(pw_executable name)
  cmake_parse_arguments(A "CONSOLE" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${PW_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_link_options(${name} PRIVATE ${PW_STATIC_LINK})
endfunction()

# Every DLL starts through PwDllEntry (foundation/DllRuntime.cpp), which gives back
# at unload what the static runtime would keep for the life of the process.
function(pw_dll name)
  cmake_parse_arguments(A "" "OUTPUT;DEF" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES} ${A_DEF} $<TARGET_OBJECTS:pw_dll_runtime>)
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${A_OUTPUT} SUFFIX ".DLL")
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${PW_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_link_options(${name} PRIVATE ${PW_STATIC_LINK} -Wl,--enable-stdcall-fixup -Wl,-e,_PwDllEntry@12
                      ${PW_PAGED_IMAGE})
endfunction()

# Tests. Target tests run under Wine in the build's own prefix (fixture "wine");
# LOCKS names the shared state a test touches ("world": the simulated printers,
# installation keys and monitoring targets) so that ctest -j serialises only those;
# TIMEOUT (seconds, 120 when not given) and PREFIX (a Wine prefix of the
# tests' own) are for the tests that repeat an action past the process limits
# (tests/footprint); COST puts ctest -j's long tests first (it starts the
# costliest ready tests first when it has no times of an earlier run).
#
# The test programs' own code (and GoogleTest) is compiled for debugging with
# line tables only (-Og -g1): at -O2 -g it took most of the Windows build's time
# (at -O0 its links took three times as long), and the tests exercise the
# product's code, which keeps the build type's flags. The native build is a
# Debug build already.
if(PW_TARGET)
  set(PW_TEST_OPT -Og -g1)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  target_compile_options(gtest PRIVATE ${PW_TEST_OPT})
  target_compile_options(gtest_main PRIVATE ${PW_TEST_OPT})
  # The win32 thread model has no std::mutex: GoogleTest's customisation header
  # gives it the one class that needs it (tests/gtest-win32).
  target_include_directories(gtest BEFORE PUBLIC $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/tests/gtest-win32>)
  # One precompiled header for every test program and test library: GoogleTest,
  # windows.h and the standard headers that most tests use took about half of
  # each test file's compile time. Built once here, reused by each test target
  # (so it needs their flags: warnings and PW_TEST_OPT).
  file(WRITE ${CMAKE_BINARY_DIR}/pw_test_pch.cpp "// The precompiled header's own translation unit.\n")
  add_library(pw_test_pch STATIC ${CMAKE_BINARY_DIR}/pw_test_pch.cpp)
  target_compile_options(pw_test_pch PRIVATE ${PW_WARNINGS} ${PW_TEST_OPT})
  target_link_libraries(pw_test_pch PRIVATE gtest)
  target_precompile_headers(pw_test_pch PRIVATE <windows.h> <gtest/gtest.h> <cstdio> <cstring> <functional> <memory>
                            <string> <vector>)
endif()
include(GoogleTest)

# pw_test_library(name SOURCES ... [LIBS ...]): support code that several test
# programs share, compiled once (Windows build only).
function(pw_test_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT PW_TARGET)
    return()
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${PW_WARNINGS} ${PW_TEST_OPT})
  target_link_libraries(${name} PUBLIC ${A_LIBS} gtest)
  target_precompile_headers(${name} REUSE_FROM pw_test_pch)
endfunction()

# The main Wine prefix, <build>/wine: one fresh prefix, server and display for
# each test run, made and removed by the fixture wine that every Wine test
# requires. Its architecture is the build's, as for pw_wine_prefix below.
# Every prefix of a test run is a copy of one made first (fixture wine.template,
# <build>/wine-template, removed once every prefix is set up): a copy takes a
# second or two, where a new prefix took tens of seconds on two cores.
function(pw_wine_main_prefix)
  set(template ${CMAKE_BINARY_DIR}/wine-template)
  add_test(NAME wine.template.setup COMMAND ${CMAKE_COMMAND} -E env PW_WINE_ARCH=${PW_WINE_ARCH}
           ${CMAKE_SOURCE_DIR}/tests/wine-env.sh template ${template})
  add_test(NAME wine.template.cleanup COMMAND ${CMAKE_COMMAND} -E rm -rf ${template})
  set_tests_properties(wine.template.setup PROPERTIES FIXTURES_SETUP wine.template TIMEOUT 120 COST 30000)
  set_tests_properties(wine.template.cleanup PROPERTIES FIXTURES_CLEANUP wine.template TIMEOUT 60)
  add_test(NAME wine.setup COMMAND ${CMAKE_COMMAND} -E env PW_WINE_ARCH=${PW_WINE_ARCH} PW_WINE_TEMPLATE=${template}
           ${CMAKE_SOURCE_DIR}/tests/wine-env.sh setup ${CMAKE_BINARY_DIR}/wine ${PW_DESKTOP_HOLDER})
  add_test(NAME wine.cleanup COMMAND ${CMAKE_SOURCE_DIR}/tests/wine-env.sh cleanup ${CMAKE_BINARY_DIR}/wine)
  set_tests_properties(wine.setup PROPERTIES FIXTURES_SETUP wine FIXTURES_REQUIRED wine.template TIMEOUT 120
                       COST 20000)
  set_tests_properties(wine.cleanup PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)
endfunction()

# A Wine prefix of some tests' own (pw_test PREFIX name): <build>/wine-NAME, made
# and removed by the fixture wine.NAME, with its own server and display; COST
# puts its set-up among the first tests to start.
# The prefix's architecture is the build's (PW_WINE_ARCH); the 64-bit build
# takes the desktop holder of the 32-bit build (PW_WIN32_BUILD), which WoW64 runs.
function(pw_wine_prefix name cost)
  set(dir ${CMAKE_BINARY_DIR}/wine-${name})
  add_test(NAME wine.${name}.setup COMMAND ${CMAKE_COMMAND} -E env PW_WINE_ARCH=${PW_WINE_ARCH}
           PW_WINE_TEMPLATE=${CMAKE_BINARY_DIR}/wine-template
           ${CMAKE_SOURCE_DIR}/tests/wine-env.sh setup ${dir} ${PW_DESKTOP_HOLDER})
  add_test(NAME wine.${name}.cleanup COMMAND ${CMAKE_SOURCE_DIR}/tests/wine-env.sh cleanup ${dir})
  set_tests_properties(wine.${name}.setup PROPERTIES FIXTURES_SETUP wine.${name} FIXTURES_REQUIRED wine.template
                       TIMEOUT 120 COST ${cost})
  set_tests_properties(wine.${name}.cleanup PROPERTIES FIXTURES_CLEANUP wine.${name} TIMEOUT 60)
endfunction()

function(pw_test name)
  cmake_parse_arguments(A "SPOOLER" "TIMEOUT;PREFIX;COST" "SOURCES;LIBS;LOCKS;DEPENDS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${PW_WARNINGS} ${PW_SAN_FLAGS} ${PW_TEST_OPT})
  if(PW_TARGET)
    target_link_libraries(${name} PRIVATE ${A_LIBS} gtest gtest_main)
    target_link_options(${name} PRIVATE ${PW_STATIC_LINK})
    target_precompile_headers(${name} REUSE_FROM pw_test_pch)
  else()
    find_package(GTest REQUIRED)
    target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main)
    target_link_options(${name} PRIVATE ${PW_SAN_FLAGS})
  endif()
  if(A_DEPENDS)
    add_dependencies(${name} ${A_DEPENDS})
  endif()
  if(PW_TARGET)
    set(wd ${CMAKE_BINARY_DIR}/bin)
  else()
    set(wd ${CMAKE_BINARY_DIR})
  endif()
  if(PW_TARGET AND (A_PREFIX OR A_SPOOLER))
    # PREFIX: a Wine prefix of its own (pw_wine_prefix, set up by the folder):
    # its own registry, drive, server and display, so that its tests neither
    # wait for nor slow down the others. SPOOLER: the program runs with our own
    # winspool.drv in place of Wine's, so that it sees the world's print jobs.
    set(run ${CMAKE_BINARY_DIR}/wine-run)
    if(A_PREFIX)
      set(PW_WINE_DIR ${CMAKE_BINARY_DIR}/wine-${A_PREFIX})
      set(run ${run}-${A_PREFIX})
    endif()
    if(A_SPOOLER)
      set(PW_WINE_SPOOLER 1)
      set(run ${run}-spooler)
    endif()
    configure_file(${CMAKE_SOURCE_DIR}/tests/wine-run.in ${run} @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${run})
  endif()
  gtest_add_tests(TARGET ${name} TEST_LIST tests WORKING_DIRECTORY ${wd})
  if(A_COST)
    set_tests_properties(${tests} PROPERTIES COST ${A_COST})
  endif()
  if(PW_TARGET AND A_PREFIX)
    set_tests_properties(${tests} PROPERTIES FIXTURES_REQUIRED wine.${A_PREFIX} TIMEOUT ${A_TIMEOUT})
    if(A_LOCKS)
      set_tests_properties(${tests} PROPERTIES RESOURCE_LOCK "${A_LOCKS}")
    endif()
  elseif(PW_TARGET)
    set_tests_properties(${tests} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT ${A_TIMEOUT})
    if(A_LOCKS)
      set_tests_properties(${tests} PROPERTIES RESOURCE_LOCK "${A_LOCKS}")
    endif()
  else()
    set_tests_properties(${tests} PROPERTIES TIMEOUT ${A_TIMEOUT} LABELS native)
  endif()
endfunction()
