# Runs the recording job of the README in a temporary work folder and checks
# each exit code and the stored reading of the generated tone.
# -DRECORDER=<k2200_generator_recorder> -DRUNNER=<k2200_engine_runner> -DGENERATOR=<generator file>
string(RANDOM LENGTH 10 suffix)
set(work "/tmp/k2200_generator_recording_${suffix}")
file(MAKE_DIRECTORY "${work}")
set(project "${work}/projects/tone")

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message(STATUS "${what}: ${out}${err}")
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${what} ended with ${code} (work folder ${work})")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run(record "${RECORDER}" "gen:${GENERATOR}" record:tone "proj:${project}" seconds:3 "workdir:${work}/app")
if(NOT out MATCHES "id:([0-9]+)")
  message(FATAL_ERROR "no set id printed")
endif()
set(id "${CMAKE_MATCH_1}")
run(measure "${RUNNER}" record:tone "proj:${project}" "id:${id}" "workdir:${work}/app")
run(check "${RECORDER}" check "proj:${project}" "id:${id}" "workdir:${work}/app")
if(NOT out MATCHES "overall: ([0-9]+) readings, last ([-+.0-9eE]+)")
  message(FATAL_ERROR "no stored reading")
endif()
set(value "${CMAKE_MATCH_2}")
# 1 V peak at 100 Hz through the default 100 mV/g sensor is 10 g peak; the
# overall is the velocity RMS: 10 * 9.80665 / (2 pi 100) / sqrt(2) m/s = 110.4 mm/s.
if(value LESS 104.9 OR value GREATER 115.9)
  message(FATAL_ERROR "the stored reading ${value} is not the tone's 110.4 mm/s")
endif()

# Without its coefficient files the module fails its set-up: the runner must
# not report the run as measured.
file(MAKE_DIRECTORY "${work}/bare")
file(COPY "${RUNNER}" DESTINATION "${work}/bare")
get_filename_component(runnerName "${RUNNER}" NAME)
execute_process(COMMAND "${work}/bare/${runnerName}" record:tone "proj:${project}" "id:${id}" "workdir:${work}/app"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 11 OR NOT err MATCHES "Nothing was measured")
  message(FATAL_ERROR "without coefficients the runner ended with ${code}: ${out}${err}")
endif()
file(REMOVE_RECURSE "${work}")
