# Run by ctest (fuzz_every_target_replayed): every target with a seed corpus
# folder under tests/fuzz/corpus/ must have a replay test, so that its seeds
# and reproducers run with the unit tests.
#   cmake -DCORPUS=<corpus folder> -DREPLAYED=<targets;...> -P CheckReplayed.cmake
cmake_minimum_required(VERSION 3.22)
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${CORPUS} ${CORPUS}/*)
set(missing)
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY ${CORPUS}/${folder} AND NOT folder IN_LIST REPLAYED)
    list(APPEND missing ${folder})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "fuzz targets without a replay test (koyo_fuzz_replay): ${missing}")
endif()
message(STATUS "every fuzz target with a corpus is replayed: ${REPLAYED}")
