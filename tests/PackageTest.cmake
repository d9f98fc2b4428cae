# Builds the Debian package of the build folder into a scratch folder and checks its dependencies
# (found by dpkg-shlibdeps) and its contents.
#   -DBUILD_DIR=<build folder> -DWORK=<scratch folder>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} --config ${BUILD_DIR}/CPackConfig.cmake -G DEB
        -B ${WORK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cpack failed (${rc}):\n${out}\n${err}")
endif()
file(GLOB debs ${WORK}/resinor_*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one resinor_*.deb, found: ${debs}")
endif()
execute_process(COMMAND dpkg-deb -f ${debs} Package Depends OUTPUT_VARIABLE fields)
foreach(needed "Package: resinor" "lib3mf1" "libqt5core5a" "libqt5widgets5" "libqt5network5"
        "libssh-4" "libglew" "libpolyclipping")
    string(FIND "${fields}" "${needed}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the package does not name ${needed}:\n${fields}")
    endif()
endforeach()
execute_process(COMMAND dpkg-deb -c ${debs} OUTPUT_VARIABLE contents)
foreach(path "./usr/bin/Resinor" "./usr/bin/Patchwyn" "./usr/share/applications/resinor.desktop"
        "./usr/share/mime/packages/resinor.xml" "./usr/share/icons/hicolor/48x48/apps/resinor.png"
        "./usr/share/resinor/Orvane Cfgs/medium.ini" "./usr/share/resinor/config/color.ini")
    string(FIND "${contents}" "${path}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the package lacks ${path}:\n${contents}")
    endif()
endforeach()
message(STATUS "${debs}\n${fields}")
