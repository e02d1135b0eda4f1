# Configures the source tree in a scratch directory as the README's build
# line does, with GoogleTest, Google Benchmark, Boost, Python and pybind11
# hidden from every find_package: the program alone must need none of them.
file(REMOVE_RECURSE "${SCRATCH_DIR}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${SCRATCH_DIR}" -G "${GENERATOR}"
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_Boost=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_Python=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_pybind11=ON
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  file(REMOVE_RECURSE "${SCRATCH_DIR}")
  message(FATAL_ERROR "the plain build does not configure without the test libraries:\n${output}")
endif()
file(STRINGS "${SCRATCH_DIR}/CMakeCache.txt" tests_option REGEX "^EMISSION_TESTS:BOOL=")
file(REMOVE_RECURSE "${SCRATCH_DIR}")
if(NOT tests_option STREQUAL "EMISSION_TESTS:BOOL=OFF")
  message(FATAL_ERROR "the plain build turns the tests on: ${tests_option}")
endif()
