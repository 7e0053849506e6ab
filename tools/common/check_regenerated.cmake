# Regenerates committed files into two scratch folders and compares them with each other and with
# the committed copies, so a generator that is not deterministic or a stale commit both fail.
# Every regenerate-and-compare test in tools/ runs this script, each with its own values:
#   GENERATE  the generator's command line, its words joined by |, in which @OUT@ stands for the
#             output folder
#   FILES     the generated files, joined by | (names inside the output folder), compared byte for byte
#   COMMITTED the folder holding the committed copies of FILES (and NEAR_FILES)
#   WORK      a scratch folder
#   TARGET    the build target that regenerates the committed files
#   NEAR_FILES (joined by |), NEAR_COMPARE (optional): files whose committed copies need only match closely
#             (JPEG encoders differ in their last bits); NEAR_COMPARE is a program run as
#             `NEAR_COMPARE generated committed` that exits 0 when they are close enough.
foreach(required GENERATE FILES COMMITTED WORK TARGET)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "check_regenerated.cmake needs -D${required}=...")
  endif()
endforeach()

# Lists arrive joined by | because a ; would split the -D argument on the test's command line.
foreach(list GENERATE FILES NEAR_FILES)
  string(REPLACE "|" ";" ${list} "${${list}}")
endforeach()

set(fix "regenerate with `cmake --build <build folder> --target ${TARGET}` and commit the result")

foreach(run first second)
  set(out ${WORK}/${run})
  file(REMOVE_RECURSE ${out})
  file(MAKE_DIRECTORY ${out})
  string(REPLACE "@OUT@" "${out}" command "${GENERATE}")
  execute_process(COMMAND ${command} RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the generator for `${TARGET}` failed (${rc}):\n${log}")
  endif()
endforeach()

set(failures "")
foreach(file ${FILES} ${NEAR_FILES})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first/${file} ${WORK}/second/${file}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    string(APPEND failures "  ${file}: two runs of the generator wrote different bytes\n")
  endif()
endforeach()
foreach(file ${FILES})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first/${file} ${COMMITTED}/${file}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    string(APPEND failures "  ${file}: differs from ${COMMITTED}/${file}\n")
  endif()
endforeach()
foreach(file ${NEAR_FILES})
  execute_process(COMMAND ${NEAR_COMPARE} ${WORK}/first/${file} ${COMMITTED}/${file}
                  RESULT_VARIABLE differs OUTPUT_VARIABLE why ERROR_VARIABLE why)
  if(NOT differs EQUAL 0)
    string(APPEND failures "  ${file}: ${why}\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "the committed files are not what the generator writes:\n${failures}${fix}")
endif()
message(STATUS "the generator reproduces every committed file")
