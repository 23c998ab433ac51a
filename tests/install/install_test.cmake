# cmake -DBUILD_DIR=.. -DPREFIX=.. -DVALIDATE=desktop-file-validate -DVERSION=x.y -P install_test.cmake
#
# Installs into PREFIX (emptied first), then checks that every file a user
# needs is there, that the installed ifs-render renders an installed example
# into a PNG, that the desktop entry passes desktop-file-validate, and that
# the installed ifs answers --version without a display.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(run_out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${PREFIX})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})

foreach(f bin/ifs bin/ifs-render bin/ifs-fit share/applications/ifs.desktop share/icons/hicolor/scalable/apps/ifs.svg
          share/mime/packages/ifs.xml share/man/man1/ifs-render.1 share/man/man1/ifs-fit.1 share/ifs/examples/fern.txt
          share/ifs/examples/spiral.txt)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

set(picture ${PREFIX}/fern.png)
run(${PREFIX}/bin/ifs-render --size 64 --steps 5 -o ${picture} ${PREFIX}/share/ifs/examples/fern.txt)
file(READ ${picture} signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "the installed ifs-render wrote no PNG: ${signature}")
endif()

run(${VALIDATE} ${PREFIX}/share/applications/ifs.desktop)

# --version needs no display: the variables that name one are taken away.
run(${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
    ${PREFIX}/bin/ifs --version)
if(NOT run_out MATCHES "^IFS ${VERSION}")
  message(FATAL_ERROR "ifs --version printed: ${run_out}")
endif()
# A display that cannot be reached: one line and exit 1, not Qt's abort.
execute_process(COMMAND ${CMAKE_COMMAND} -E env DISPLAY=:9871 --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                        ${PREFIX}/bin/ifs
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(STRIP "${err}" err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "^ifs: cannot connect to the display \":9871\"" OR err MATCHES "\n")
  message(FATAL_ERROR "ifs on an unreachable display: exit ${rc}, printed:\n${err}")
endif()
run(${PREFIX}/bin/ifs-render --version)
if(NOT run_out MATCHES "${VERSION}")
  message(FATAL_ERROR "ifs-render --version printed: ${run_out}")
endif()
message(STATUS "installed and checked in ${PREFIX}")
