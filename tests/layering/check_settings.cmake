# Fails when a file of src/ outside the driver names the run's writable
# settings: every other stage reads them through the const view settings().
#   cmake -DSOURCE_DIR=<repository>/src -P check_settings.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

file(GLOB_RECURSE files ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(offences "")
foreach(path ${files})
  file(RELATIVE_PATH shown ${SOURCE_DIR} ${path})
  if(shown MATCHES "^driver/" OR shown MATCHES "^core/run_settings\\.(h|cpp)$")
    continue()
  endif()
  file(STRINGS ${path} lines REGEX "(^|[^A-Za-z0-9_])runSettings([^A-Za-z0-9_]|$)")
  foreach(line ${lines})
    string(STRIP "${line}" line)
    string(APPEND offences "  src/${shown}: ${line}\n")
  endforeach()
endforeach()

if(offences)
  message(FATAL_ERROR "the settings are changed by the driver only; read them with settings():\n${offences}")
endif()
message(STATUS "outside the driver the settings are only read")
