# formsrt_add_manifest(<target> CLASS <class id> PROGID <prog id> MODULE <path>
#                      [OUTPUT <file>])
#
# Writes the manifest that lets a program create a component class with
# nothing registered: one section naming the class, its module and its
# programmatic id. It goes beside the target's program,
# "<program>.manifest", unless OUTPUT names another file. A relative MODULE
# is taken from the folder of the program.
#
# Installed with the formsrt package; the build, its tests and its install
# rules call it too, so every manifest has the same form.
function(formsrt_add_manifest target)
  cmake_parse_arguments(M "" "CLASS;PROGID;MODULE;OUTPUT" "" ${ARGN})
  foreach(arg CLASS PROGID MODULE)
    if(NOT M_${arg})
      message(FATAL_ERROR "formsrt_add_manifest(${target}): ${arg} is missing")
    endif()
  endforeach()
  if(NOT M_OUTPUT)
    set(M_OUTPUT $<TARGET_FILE:${target}>.manifest)
  endif()
  file(GENERATE OUTPUT ${M_OUTPUT}
    CONTENT "[${M_CLASS}]\nModule=${M_MODULE}\nProgID=${M_PROGID}\n")
endfunction()
