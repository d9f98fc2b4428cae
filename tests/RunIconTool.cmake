# Runs an image generator into an empty scratch folder and checks that every picture it draws is
# one the program ships (same path under the shipped resources folder), so the generators and
# the resources cannot drift apart unnoticed.
#   -DTOOL=<generator> -DOUT=<scratch folder> -DSUB=<sub folder given to the tool, may be empty>
#   -DREFERENCE=<the shipped folder that corresponds to OUT>
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/${SUB}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen "${TOOL}" "${OUT}/${SUB}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${TOOL} failed (${rc}):\n${out}${err}")
endif()
file(GLOB_RECURSE drawn RELATIVE "${OUT}" "${OUT}/*.png")
list(LENGTH drawn count)
if(count EQUAL 0)
    message(FATAL_ERROR "${TOOL} drew nothing")
endif()
foreach(picture ${drawn})
    if(NOT EXISTS "${REFERENCE}/${picture}")
        message(FATAL_ERROR "${TOOL} draws ${picture}, which ${REFERENCE} does not hold")
    endif()
endforeach()
message(STATUS "${count} pictures, all shipped")
