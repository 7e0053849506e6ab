# Compiles levels/level0.txt ... level9.txt into OUT/Zavid.map0 ... Zavid.map9.
# Called with LEVELC, SOURCE_DIR and OUT.
foreach(index RANGE 0 9)
  execute_process(COMMAND ${LEVELC} ${SOURCE_DIR}/levels/level${index}.txt ${OUT}/Zavid.map${index}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "levelc failed on levels/level${index}.txt")
  endif()
endforeach()
