# Every build option of the project, in one place.
option(DRAVOLIN_BUILD_TESTS "Build the GoogleTest suites under tests/" ON)
option(DRAVOLIN_BUILD_BENCH "Build the speed measurements under bench/" ON)
option(DRAVOLIN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(DRAVOLIN_TSAN "Build with ThreadSanitizer (it cannot be combined with DRAVOLIN_SANITIZE)" OFF)
option(DRAVOLIN_WERROR "Treat compiler warnings as errors" OFF)
option(DRAVOLIN_FUZZ "Build the libFuzzer harnesses under fuzz/ (Clang only)" OFF)
option(DRAVOLIN_LINE_INFO "Debug information of lines only (-g1): backtraces keep file and line, a debugger loses the variables; builds much faster" OFF)
option(DRAVOLIN_UNITY "Compile each library and test program as one file: a clean build takes a fraction of the time" OFF)

# A build that only runs tests needs no variables in a debugger: full debug information
# costs it over a third of every compile, and more of every link. The sanitizers'
# reports need lines only, and their instrumentation makes a compile at -O2 more than
# twice as slow as a plain one; -O1 still keeps their run time reasonable.
if(DRAVOLIN_LINE_INFO OR DRAVOLIN_SANITIZE OR DRAVOLIN_TSAN OR DRAVOLIN_FUZZ)
  add_compile_options(-g1)
endif()
if(DRAVOLIN_SANITIZE OR DRAVOLIN_TSAN)
  add_compile_options(-O1)
endif()
# lld links a program in under half the time of the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld DRAVOLIN_HAVE_LLD)
if(DRAVOLIN_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# float-cast-overflow is not in "undefined": a double cast to an integer it does not fit
# (a parsed "1e30") is caught only with it.
if(DRAVOLIN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
if(DRAVOLIN_TSAN)
  if(DRAVOLIN_SANITIZE)
    message(FATAL_ERROR "DRAVOLIN_TSAN and DRAVOLIN_SANITIZE exclude each other: configure two build folders")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(DRAVOLIN_WERROR)
  add_compile_options(-Werror)
endif()
if(DRAVOLIN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "DRAVOLIN_FUZZ needs Clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# A unity build reads the Qt and standard headers once per library instead of once per
# file, which is most of a clean build's time. Names private to a file must then differ
# across its library (see docs/ARCHITECTURE.md).
if(DRAVOLIN_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 0)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A class of one file that holds a type of another file's unnamed namespace is
    # harmless once both are one file.
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()
