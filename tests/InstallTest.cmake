# Installs the build into a temporary DESTDIR under /usr, as the Debian package does, moves the
# installed tree elsewhere (an installed program finds its files relative to itself, never in the
# build tree) and runs the installed programs from there.
#   -DBUILD_DIR=<build folder> -DDATA=<test data folder> -DWORK=<scratch folder>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home)
set(staged ${WORK}/staged)
set(root ${WORK}/moved)

function(run_checked)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
        TIMEOUT 240)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${ARGN}\nexit status ${rc}\nstdout:\n${out}\nstderr:\n${err}")
    endif()
    set(run_out "${out}" PARENT_SCOPE)
    set(run_err "${err}" PARENT_SCOPE)
endfunction()

set(ENV{DESTDIR} ${staged})
run_checked(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr)
unset(ENV{DESTDIR})
file(RENAME ${staged} ${root})

set(expected
    usr/bin/Resinor
    usr/bin/Patchwyn
    usr/bin/resinor-printer-sim
    usr/share/resinor/config/color.ini
    usr/share/resinor/config/v0.dsc
    "usr/share/resinor/Orvane Cfgs/medium.ini"
    usr/share/applications/resinor.desktop
    usr/share/mime/packages/resinor.xml)
foreach(size 16 22 24 32 48 64 128 256)
    list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/resinor.png)
endforeach()
foreach(f IN LISTS expected)
    if(NOT EXISTS "${root}/${f}")
        message(FATAL_ERROR "not installed: ${f}")
    endif()
endforeach()
if(EXISTS ${root}/usr/bin/resinor-update-server)
    message(FATAL_ERROR "the update-service stand-in is a test fixture and is not installed")
endif()

# The installed programs run with a home of their own and printer discovery on loopback.
set(ENV{HOME} ${WORK}/home)
set(ENV{XDG_CONFIG_HOME} ${WORK}/home/config)
set(ENV{XDG_DATA_HOME} ${WORK}/home/data)
set(ENV{RESINOR_DISCOVERY_TARGET} 127.255.255.255)
set(ENV{RESINOR_DISCOVERY_PORT} 0)

run_checked(${root}/usr/bin/Resinor --help)
if(NOT run_out MATCHES "--export-vxpr OUT FILE")
    message(FATAL_ERROR "Resinor --help printed:\n${run_out}")
endif()

# A shipped support profile is found in the installed data folder: the user's folder is empty.
run_checked(${root}/usr/bin/Resinor --export-vxpr ${WORK}/part.vxpr --supports medium
    ${DATA}/cube10_ascii.stl)
file(SIZE ${WORK}/part.vxpr package_size)
if(package_size LESS 1000)
    message(FATAL_ERROR "the package holds ${package_size} bytes\nstderr:\n${run_err}")
endif()
run_checked(${root}/usr/bin/Resinor --info --supports medium ${DATA}/cube10_ascii.stl)
if(NOT run_out MATCHES "\"support_parts\": [1-9]")
    message(FATAL_ERROR "no supports reported:\n${run_out}")
endif()

# The desktop entry and the file types pass the desktop's own tools where they are installed.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
    run_checked(${DESKTOP_FILE_VALIDATE} ${root}/usr/share/applications/resinor.desktop)
    if(NOT "${run_out}${run_err}" STREQUAL "")
        message(FATAL_ERROR "desktop-file-validate:\n${run_out}${run_err}")
    endif()
else()
    message(STATUS "desktop-file-validate is not installed; the desktop entry is not validated")
endif()
find_program(UPDATE_MIME_DATABASE update-mime-database)
if(UPDATE_MIME_DATABASE)
    run_checked(${UPDATE_MIME_DATABASE} ${root}/usr/share/mime)
    file(READ ${root}/usr/share/mime/globs2 globs)
    foreach(pair "application/x-resinor-project:\\*\\.vxpj" "application/x-resinor-package:\\*\\.vxpr")
        if(NOT globs MATCHES "${pair}")
            message(FATAL_ERROR "the MIME database has no ${pair}:\n${globs}")
        endif()
    endforeach()
endif()
message(STATUS "installed, moved and run from ${root}")
