# RPC stubs from an interface definition, made by widl (mingw-w64-tools) at
# build time: pw_widl(IDL OUTDIR SIDE) writes OUTDIR/<name>.h and the stub of
# one side, OUTDIR/<name>_c.c (SIDE -c, client) or OUTDIR/<name>_s.c (-s, server).
include_guard(GLOBAL)
find_program(PW_WIDL i686-w64-mingw32-widl REQUIRED)

function(pw_widl idl outdir side)
  file(MAKE_DIRECTORY ${outdir})
  get_filename_component(base ${idl} NAME_WE)
  if(side STREQUAL "-c")
    set(stub ${outdir}/${base}_c.c)
  elseif(side STREQUAL "-s")
    set(stub ${outdir}/${base}_s.c)
  else()
    message(FATAL_ERROR "pw_widl: side is -c or -s")
  endif()
  add_custom_command(
    OUTPUT ${outdir}/${base}.h ${stub}
    COMMAND ${PW_WIDL} --win32 -Oif ${side} -h ${idl}
    WORKING_DIRECTORY ${outdir}
    DEPENDS ${idl}
    COMMENT "widl ${side} ${base}.idl"
    VERBATIM)
  # The stub is widl's code: only the warnings it is known to give are off.
  set_source_files_properties(${stub} PROPERTIES
    COMPILE_OPTIONS "-Wno-unused-parameter;-Wno-missing-field-initializers")
endfunction()
