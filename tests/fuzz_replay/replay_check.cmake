# Checks that the fuzz replay driver can fail: run as
#   cmake -DREPLAY=<replay_check_target> -DWORK=<scratch folder> -P replay_check.cmake
# Good inputs pass with a summary; a crashing input, a hanging input and a missing folder each
# fail with the input named.

file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/good/b "plain")
file(WRITE ${WORK}/good/a/nested "also plain")
file(WRITE ${WORK}/good/empty "")
file(WRITE ${WORK}/crash/input "crash now")
file(WRITE ${WORK}/hang/input "hang now")

# Runs the driver with ARGN; fails the check unless the status matches status_regex and the
# output matches output_regex.
function(expect status_regex output_regex)
  execute_process(COMMAND ${REPLAY} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  if(NOT status MATCHES "${status_regex}" OR NOT out MATCHES "${output_regex}")
    message(FATAL_ERROR "replay ${ARGN}: status ${status}, expected ${status_regex}; output:\n${out}")
  endif()
endfunction()

expect("^0$" "good/a/nested.*good/b.*good/empty.*3 inputs from 1 paths ran" ${WORK}/good)
expect("^[^0]" "crash/input \\(9 bytes\\)" ${WORK}/good ${WORK}/crash)
expect("^1$" "hang/input: timeout" -timeout=1 ${WORK}/hang)
expect("^2$" "missing: no such file or folder" ${WORK}/good ${WORK}/missing)
expect("^2$" "unknown option" -runs=1 ${WORK}/good)
