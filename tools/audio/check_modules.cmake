# Loads both committed modules with openmpt123 and fails on any warning or error it reports.
# Called with OPENMPT123 and SOURCE_DIR.
foreach(module title.mod game.xm)
  execute_process(COMMAND ${OPENMPT123} --info ${SOURCE_DIR}/assets/${module}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(TOLOWER "${out}${err}" report)
  if(NOT rc EQUAL 0 OR report MATCHES "warn" OR report MATCHES "error")
    message(FATAL_ERROR "openmpt123 complains about ${module} (${rc}):\n${out}${err}")
  endif()
endforeach()
