# Runs a fuzz target where its private folder cannot be made (TMPDIR names a file, so that no
# folder can be made in it, as on a full disk) from a working directory holding a file of its
# own: the target must stop with the reason and leave the working directory as it was.
#   cmake -DTARGET=<fuzz target> -DWORK=<folder> -P FolderGuard.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/kept.txt "kept\n")
file(WRITE ${WORK}/no-folder "")
execute_process(COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${WORK}/no-folder QT_QPA_PLATFORM=offscreen
                        ${TARGET} ${WORK}/kept.txt
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
if(result EQUAL 0)
  message(FATAL_ERROR "the target ran without its folder")
endif()
if(NOT errors MATCHES "cannot be made")
  message(FATAL_ERROR "the target did not say why it stopped: ${errors}")
endif()
if(NOT EXISTS ${WORK}/kept.txt)
  message(FATAL_ERROR "the target removed its working directory's files")
endif()
file(REMOVE_RECURSE ${WORK})
