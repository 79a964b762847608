# Every program and DLL of the Windows build carries a version resource
# (tests/check-versions.sh checks the bin folder).
#
# pw_version_info(target FILE name DESCRIPTION text [VERSION a.b.c.d]): gives a
# program or DLL its version resource from resources/binary-version.rc.in. The
# version defaults to the product's; the companion programs of the simulated
# installation carry their own, so that a reader can tell whose it shows.
#
# pw_own_version_info(target): the target's own resource script holds its
# version resource (the product DLL, the resource library, and the test DLLs
# whose version data has a shape of its own).
#
# pw_version_info_for_the_rest(): called once every target is declared; gives
# each program and DLL that has none of the above the product's version and a
# description of its folder's kind ("Printwatch test program").
set(PW_PRODUCT_VERSION 2.0.0.1)
if(PW_TARGET)
  enable_language(RC)
endif()

# The product DLL's and the resource library's own resource scripts take the
# version from <build>/generated/PwVersion.h (pw_product_version_header), and
# scripts/package.sh from <build>/generated/version.txt, so that it is written
# in this one place.
string(REPLACE "." "," PW_PRODUCT_VERSION_COMMAS ${PW_PRODUCT_VERSION})
set(PW_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${PW_GENERATED_DIR}/PwVersion.h @ONLY
     CONTENT "// The product version, from cmake/PwVersion.cmake.
#define PW_VERSION_COMMAS @PW_PRODUCT_VERSION_COMMAS@
#define PW_VERSION_TEXT \"@PW_PRODUCT_VERSION@\\0\"
")
file(CONFIGURE OUTPUT ${PW_GENERATED_DIR}/version.txt @ONLY CONTENT "@PW_PRODUCT_VERSION@\n")

# pw_product_version_header(target): its resource script may include PwVersion.h.
function(pw_product_version_header target)
  target_include_directories(${target} PRIVATE ${PW_GENERATED_DIR})
endfunction()

function(pw_version_info target)
  if(NOT PW_TARGET)
    return()
  endif()
  cmake_parse_arguments(A "" "FILE;DESCRIPTION;VERSION" "" ${ARGN})
  if(NOT A_VERSION)
    set(A_VERSION ${PW_PRODUCT_VERSION})
  endif()
  set(PW_VI_VERSION ${A_VERSION})
  string(REPLACE "." "," PW_VI_COMMAS ${A_VERSION})
  set(PW_VI_DESCRIPTION ${A_DESCRIPTION})
  set(PW_VI_FILE ${A_FILE})
  get_filename_component(PW_VI_INTERNAL ${A_FILE} NAME_WE)
  if(A_FILE MATCHES "\\.[Ee][Xx][Ee]$")
    set(PW_VI_FILETYPE VFT_APP)
  else()
    set(PW_VI_FILETYPE VFT_DLL)
  endif()
  get_target_property(dir ${target} BINARY_DIR)
  set(rc ${dir}/${target}-version.rc)
  configure_file(${CMAKE_SOURCE_DIR}/resources/binary-version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_target_properties(${target} PROPERTIES PW_VERSION_INFO ON)
endfunction()

function(pw_own_version_info target)
  set_target_properties(${target} PROPERTIES PW_VERSION_INFO ON)
endfunction()

# The programs and DLLs declared in `dir` and the folders below it.
function(pw_binaries_below dir out)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    # Only our own folders: GoogleTest comes from the system.
    string(FIND "${subdir}/" "${CMAKE_SOURCE_DIR}/" at)
    if(at EQUAL 0)
      pw_binaries_below(${subdir} below)
      list(APPEND found ${below})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The file name a target builds: its prefix, output name and suffix.
function(pw_binary_file_name target out)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(prefix "")
    set(suffix ${CMAKE_EXECUTABLE_SUFFIX})
  else()
    set(prefix ${CMAKE_SHARED_LIBRARY_PREFIX})
    set(suffix ${CMAKE_SHARED_LIBRARY_SUFFIX})
  endif()
  set(name ${target})
  foreach(part prefix name suffix)
    string(TOUPPER ${part} property)
    if(part STREQUAL "name")
      set(property OUTPUT_NAME)
    endif()
    get_property(is_set TARGET ${target} PROPERTY ${property} SET)
    if(is_set)
      get_target_property(${part} ${target} ${property})
    endif()
  endforeach()
  set(${out} "${prefix}${name}${suffix}" PARENT_SCOPE)
endfunction()

function(pw_version_info_for_the_rest)
  if(NOT PW_TARGET)
    return()
  endif()
  pw_binaries_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(has ${target} PW_VERSION_INFO)
    if(has)
      continue()
    endif()
    pw_binary_file_name(${target} file)
    get_target_property(source ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${source})
    string(REGEX REPLACE "/.*" "" folder "${folder}")
    if(folder STREQUAL "tests")
      set(kind "test ")
    elseif(folder STREQUAL "bench")
      set(kind "benchmark ")
    elseif(folder STREQUAL "sim")
      set(kind "simulated world ")
    elseif(folder STREQUAL "tools")
      set(kind "tool ")
    else()
      set(kind "")
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set(what program)
    else()
      set(what library)
    endif()
    pw_version_info(${target} FILE ${file} DESCRIPTION "Printwatch ${kind}${what}")
  endforeach()
endfunction()
