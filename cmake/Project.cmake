# Build helpers shared by every folder: portable cores, deliverables, tests,
# tools and benchmarks, in the three trees (native, win64, win32).

set(Q_WINDOWS ${WIN32})
if(Q_WINDOWS AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(Q_WIN32_TREE ON)
else()
  set(Q_WIN32_TREE OFF)
endif()

# Tests build in the native and win64 trees; the i686 tree is compiled and
# linked only (this kernel runs no 32-bit code).
if(Q_WIN32_TREE)
  set(Q_TESTS OFF)
else()
  set(Q_TESTS ON)
endif()

# Test switches (shared/test_switches.h) exist only in the trees that run
# tests; the i686 deliverables, the ones that ship, have none.
if(Q_TESTS)
  add_compile_definitions(Q_TEST_SWITCHES)
endif()

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)

# Every tree builds without a warning; one is an error so that it stays so.
add_compile_options(-Wall -Wextra -Werror -ffp-contract=off)
if(Q_WINDOWS)
  add_compile_definitions(WINVER=0x0500 _WIN32_WINNT=0x0500 WIN32_LEAN_AND_MEAN NOMINMAX)
  if(Q_WIN32_TREE)
    # The package runs on every processor Windows 2000/XP runs on: the i686
    # instruction set with x87 arithmetic. What needs more is a vector
    # kernel (q_core below) reached after a check of the processor.
    add_compile_options(-march=i686 -mfpmath=387)
  endif()
else()
  # The x87 tree (scripts/configure.sh x87): the cores whose floating point
  # decides bytes, built with x87 arithmetic as the i686 deliverables are,
  # must pass the same tests as with SSE.
  if(Q_X87)
    add_compile_options(-mfpmath=387)
  endif()
  if(NOT Q_NO_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  endif()
endif()

# The fuzz tree (scripts/fuzz.sh, clang): every library gets libFuzzer's
# coverage instrumentation beside the sanitizers.
if(Q_FUZZ AND NOT Q_WINDOWS)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

if(Q_WINDOWS)
  set(ZLIB_USE_STATIC_LIBS ON)
endif()
find_package(ZLIB REQUIRED)

if(Q_TESTS)
  if(Q_WINDOWS)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    target_compile_options(gtest PRIVATE --q-posix-runtime -w)
  else()
    find_package(GTest REQUIRED)
  endif()
endif()

# One unit per target: the trees that run tests compile each library and
# program as one unit (a unity build: its sources share the parsing of the
# standard library, GoogleTest and windows.h); the i686 tree, what ships,
# compiles file by file, so that each file still stands on its own and a
# deliverable links only the objects of its static libraries that it uses
# (one unit per library would bring in all of a library's code, its vector
# kernels too). In the q_ functions below, APART lists the sources that
# cannot share their target's unit (file-local names spelt as another
# source's); they are compiled on their own, and so is every vector kernel
# (q_core): a kernel may hold instructions, or a build of a shared source,
# its unit must not.
if(NOT Q_WIN32_TREE)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 0)
endif()
function(q_keep_apart)
  if(ARGN)
    set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# q_optimise([TARGETS ...] [SOURCES ...]): code that tests run over whole
# pages (billions of pixels, dots or bytes), compiled with -O2 in a tree
# built without optimisation (the sanitizer tree, build type Debug), so that
# those tests finish there too. Every other tree keeps its own level: -O2,
# or the release tree's -O3, which a later -O2 would lower. SOURCES are the
# calling folder's; they are compiled apart from their target's unit in
# every tree (a source with options of its own is in the sanitizer tree),
# so that every tree makes the same units.
function(q_optimise)
  cmake_parse_arguments(A "" "" "TARGETS;SOURCES" ${ARGN})
  q_keep_apart(${A_SOURCES})
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    return()
  endif()
  foreach(target IN LISTS A_TARGETS)
    target_compile_options(${target} PRIVATE -O2)
  endforeach()
  if(A_SOURCES)
    set_property(SOURCE ${A_SOURCES} APPEND PROPERTY COMPILE_OPTIONS -O2)
  endif()
endfunction()

# q_core(name SOURCES ... [APART ...] [LIBS ...]): a portable core, a static
# library of plain C++ with no Windows header; built in every tree. A vector
# kernel is a source named after the instructions it needs beyond the tree's
# baseline, x_sse2.cpp, x_ssse3.cpp or x_sse41.cpp, compiled with them (SSE2
# is the baseline of x86_64); only it may hold them, and only after
# cpu::Vector (shared/cpu_features.h) says yes. scripts/check-imports.sh
# finds them in the i686 deliverables by these names. Folders that set more
# options on a kernel source append them (set_property APPEND).
function(q_core name)
  cmake_parse_arguments(A "" "" "SOURCES;APART;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES} ${A_APART})
  q_keep_apart(${A_APART})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  foreach(src IN LISTS A_SOURCES)
    if(src MATCHES "_(sse2|ssse3|sse41)\\.cpp$")
      q_keep_apart(${src})
    endif()
    if(src MATCHES "_sse41\\.cpp$")
      set_property(SOURCE ${src} APPEND PROPERTY COMPILE_OPTIONS -msse4.1)
    elseif(src MATCHES "_ssse3\\.cpp$")
      set_property(SOURCE ${src} APPEND PROPERTY COMPILE_OPTIONS -mssse3)
    elseif(src MATCHES "_sse2\\.cpp$" AND Q_WIN32_TREE)
      set_property(SOURCE ${src} APPEND PROPERTY COMPILE_OPTIONS -msse2)
    endif()
  endforeach()
endfunction()

# q_winlib(name SOURCES ... [APART ...] [LIBS ...]): a static library of
# Windows code shared by deliverables (Windows trees only).
function(q_winlib name)
  cmake_parse_arguments(A "" "" "SOURCES;APART;LIBS" ${ARGN})
  if(NOT Q_WINDOWS)
    return()
  endif()
  add_library(${name} STATIC ${A_SOURCES} ${A_APART})
  q_keep_apart(${A_APART})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
endfunction()

# q_winlib_wa(name SOURCES ... [APART ...] [LIBS ...]): a Windows static library built
# twice from one source, as Windows' own headers allow: name_w with UNICODE
# (the W functions) and name_a without (the A functions). The choice passes
# on to what links it. In LIBS, a name ending in "_%" takes the same variant
# (qui_% is qui_w in name_w).
function(q_winlib_wa name)
  cmake_parse_arguments(A "" "" "SOURCES;APART;LIBS" ${ARGN})
  if(NOT Q_WINDOWS)
    return()
  endif()
  q_keep_apart(${A_APART})
  foreach(variant w a)
    string(REPLACE "_%" "_${variant}" libs "${A_LIBS}")
    add_library(${name}_${variant} STATIC ${A_SOURCES} ${A_APART})
    target_include_directories(${name}_${variant} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name}_${variant} PUBLIC ${libs})
    if(variant STREQUAL "w")
      target_compile_definitions(${name}_${variant} PUBLIC UNICODE _UNICODE)
    endif()
  endforeach()
endfunction()

set(Q_MAPS_DIR ${CMAKE_BINARY_DIR}/maps)
file(MAKE_DIRECTORY ${Q_MAPS_DIR})

# q_deliverable(name [EXE] [GUI] [PLATFORM] DEF file.def SOURCES ... [APART ...]
#   [LIBS ...] [OUTPUT_NAME n] [SUFFIX .drv]): a Windows DLL (or EXE) of the package,
# linked statically so that it loads on a bare Windows 2000/XP. PLATFORM
# builds a stand-in or test program the same way but leaves it out of the
# package (deliverables.txt and the Windows 2000 import check).
function(q_deliverable name)
  cmake_parse_arguments(A "EXE;GUI;PLATFORM" "DEF;OUTPUT_NAME;SUFFIX" "SOURCES;APART;LIBS" ${ARGN})
  if(NOT Q_WINDOWS)
    return()
  endif()
  q_keep_apart(${A_APART})
  list(APPEND A_SOURCES ${A_APART})
  if(A_EXE)
    if(A_GUI)
      add_executable(${name} WIN32 ${A_SOURCES})
    else()
      add_executable(${name} ${A_SOURCES})
    endif()
  else()
    add_library(${name} SHARED ${A_SOURCES} ${A_DEF})
    set_target_properties(${name} PROPERTIES PREFIX "")
    # __stdcall exports keep undecorated names on i686 (the .def lists them plain).
    target_link_options(${name} PRIVATE -Wl,--enable-stdcall-fixup)
  endif()
  if(A_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
  endif()
  if(A_SUFFIX)
    set_target_properties(${name} PROPERTIES SUFFIX ${A_SUFFIX})
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_options(${name} PRIVATE -static -static-libgcc -static-libstdc++)
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  if(NOT A_PLATFORM)
    set_property(GLOBAL APPEND PROPERTY Q_DELIVERABLES ${name})
    # The i686 deliverables are the ones that ship: no symbols, no debug
    # information (which would also keep the names of compiled-out test
    # switches as call-site values). The link map tells the import check
    # which code came from the vector kernels.
    if(Q_WIN32_TREE)
      target_link_options(${name} PRIVATE -s "-Wl,-Map=${Q_MAPS_DIR}/$<TARGET_FILE_NAME:${name}>.map")
    endif()
  endif()
endfunction()

# q_use_pictures(target rcfile...): the listed .rc files of a Windows target
# compile the pictures that tools/picgen generates in the tree's pictures/
# folder: #include "dialog_pictures.rc" (the message dialogs' bitmaps and
# icon 1450), or name bmpNNNN.bmp and iconNNNN.ico.
set(Q_PICTURES_DIR ${CMAKE_BINARY_DIR}/pictures)
function(q_use_pictures target)
  add_dependencies(${target} qpictures)
  target_include_directories(${target} PRIVATE ${Q_PICTURES_DIR})
  set_source_files_properties(${ARGN} PROPERTIES OBJECT_DEPENDS ${Q_PICTURES_DIR}/dialog_pictures.rc)
endfunction()

# q_test(name SOURCES ... [APART sources] [LIBS ...] [NATIVE] [WINDOWS] [DISPLAY]
#   [SPOOLER] [DEPENDS targets] [LOCKS names] [TIMEOUT seconds] [PARTS part filter ...]): one GoogleTest
# program, one CTest entry, or with PARTS one entry per part, <name>.<part>,
# running the tests its GoogleTest filter names (a filter "*": the tests no
# other part names), each with a time limit of its own; a program or part
# that runs no test fails, naming itself (its main, qtestmain); the parts of a
# program's window tests may run in both lanes (Q_LANE2_TESTS). NATIVE or
# WINDOWS limits it to one kind of tree (default: both). DISPLAY marks a
# test that opens windows (it runs under the test command's Xvfb). SPOOLER
# runs a Windows test with the stand-in spooler (platform/winspool): the
# program links winspool and the set-up helper qspooladmin, Wine takes the
# stand-in winspool.drv built beside it, and its printer database lives in
# build/<tree>/spooldb/<test>; such tests never run at the same time. LOCKS
# names resources the test shares with others, which then take turns:
# driver_folder (the prefix's printer driver folder, taken by every SPOOLER
# test), shared_objects (the device lock, the job-data mapping and the
# package's registry key). DEPENDS names the programs and DLLs the test
# starts or loads (q_test_depends), beside those its test libraries
# declare. TIMEOUT raises the time limit of a program known
# to be slow (see Q_TEST_TIMEOUT).
# A test program is compiled without optimisation and without debug
# information: a failure report needs only GoogleTest's file and line, and a
# sanitizer's report names the lines of the code under test, whose libraries
# keep theirs (only outside the sanitizer tree are those left out at the
# link).
# Window tests in two lanes: with Q_DISPLAY_LANES at 2, the tests listed in
# Q_LANE2_TESTS (window tests; a name that is none stops the configuration)
# run in a Wine prefix of their own (wineprefix2) on a second X server,
# which the test command names in Q_DISPLAY2. The resources that live in a
# prefix or on an X server are then a lane's own: a lane-2 test takes them
# under the lane's name (display2, driver_folder2, ...), so the two lanes
# run side by side. A test run without Q_DISPLAY2 (ctest by hand in a tree
# the test command configured) runs the second lane's tests as the first
# lane's, in its prefix and under its locks (cmake/lanes): one prefix on
# the one server, and CTest has the window tests take turns, so that a
# test's time limit is spent on its own run. What lives in the build tree
# (the stand-in spooler's printer databases, one per test; the set-up
# tests' prefix, setup_prefix) stays shared. The list balances the two
# lanes' times (about 600 s of window programs each on a quiet machine).
set(Q_DISPLAY_LANES 1 CACHE STRING "Lanes of the window tests: 1, or 2 (a second Wine prefix and X server)")
set(Q_LANE2_TESTS
  langmon_flows_test.refusals langmon_flows_test.jobstart langmon_flows_test.nozzle langmon_flows_test.sheet langmon_flows_test.alignment
  langmon_flows_test.offline langmon_stops_test.start langmon_stops_test.aftercancel langmon_stops_test.table
  langmon_stops_maint_test.testpage langmon_stops_maint_test.fedin panel_host_test.menus
  panel_host_test.commands panel_host_test.stops panel_host_test.sessions panel_target_window_test panel_window_test)
# The resources a test takes by these names live in the prefix or on the X
# server: display (the X server), driver_folder (the prefix's printer driver
# folder), shared_objects (the device lock, the job-data mapping, the
# package's registry key: named objects and the registry of one Wine server),
# logpixels (the user's pixels per inch), panel_install (the scan dialog's
# install and data folders under the prefix's Windows and My Documents).
set(Q_LANE_LOCKS display driver_folder shared_objects logpixels panel_install)

# q_test_lane(test var): the lane the test runs in (1 or 2).
function(q_test_lane test var)
  set(lane 1)
  if(Q_WINDOWS AND Q_DISPLAY_LANES GREATER 1 AND test IN_LIST Q_LANE2_TESTS)
    set(lane 2)
  endif()
  set(${var} ${lane} PARENT_SCOPE)
endfunction()

# q_lane1_properties(test): what makes the lane-2 test a lane-1 one, kept
# (global property Q_LANE1_PROPERTIES, CTest commands) for a test run
# without a second X server. CTest adds these to the test's own: the later
# value of a variable holds, and the lane-2 locks it keeps are no other
# test's then. Called deferred to the end of the test's folder, where its
# locks are final.
function(q_lane1_properties test)
  get_test_property(${test} RESOURCE_LOCK locks)
  string(JOIN "|" lane_locks ${Q_LANE_LOCKS})
  list(TRANSFORM locks REPLACE "^(${lane_locks})2$" "\\1")
  string(CONCAT line "  set_tests_properties(${test} PROPERTIES\n"
    "    ENVIRONMENT [==[WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;Q_LANE=1]==] RESOURCE_LOCK [==[${locks}]==])\n")
  set_property(GLOBAL APPEND_STRING PROPERTY Q_LANE1_PROPERTIES "${line}")
endfunction()

function(q_test name)
  cmake_parse_arguments(A "NATIVE;WINDOWS;DISPLAY;SPOOLER" "TIMEOUT" "SOURCES;APART;LIBS;DEPENDS;LOCKS;PARTS" ${ARGN})
  if(NOT Q_TESTS)
    return()
  endif()
  if(A_NATIVE AND Q_WINDOWS)
    return()
  endif()
  if(A_WINDOWS AND NOT Q_WINDOWS)
    return()
  endif()
  add_executable(${name} ${A_SOURCES} ${A_APART})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  q_keep_apart(${A_APART})
  target_compile_options(${name} PRIVATE -O0 -g0)
  if(Q_WINDOWS OR Q_NO_SANITIZE)
    target_link_options(${name} PRIVATE -Wl,--strip-debug)
  endif()
  if(Q_WINDOWS)
    target_compile_options(${name} PRIVATE --q-posix-runtime)
    target_link_options(${name} PRIVATE --q-posix-runtime -static)
    target_link_libraries(${name} PRIVATE ${A_LIBS} qtestsupport qtestjob qtestmain gtest)
  else()
    target_link_libraries(${name} PRIVATE ${A_LIBS} qtestsupport qtestmain GTest::gtest)
  endif()
  q_test_depends(${name} ${A_DEPENDS})
  if(Q_WINDOWS AND A_SPOOLER)
    target_link_libraries(${name} PRIVATE qspooladmin winspool)
    q_test_depends(${name} qwinspool)
  endif()
  # The CTest entries: the program whole, or one per part, each running the
  # tests its GoogleTest filter names; a part whose filter is "*" runs what
  # the other parts leave, so that no test of the program is left out.
  set(tests ${name})
  set(filters "")
  if(A_PARTS)
    set(tests)
    set(filters)
    set(named)
    set(parts ${A_PARTS})
    while(parts)
      list(POP_FRONT parts part filter)
      list(APPEND tests ${name}.${part})
      list(APPEND filters "${filter}")
      if(NOT filter STREQUAL "*")
        list(APPEND named "${filter}")
      endif()
    endwhile()
    string(JOIN ":" others ${named})
    list(TRANSFORM filters REPLACE "^\\*$" "*-${others}")
  endif()
  foreach(test filter IN ZIP_LISTS tests filters)
    q_add_test(${test} ${name} "${filter}")
  endforeach()
endfunction()

# q_test_depends(target program...): the programs and DLLs a test program,
# or a test library's helpers, start or load at run time (a stand-in, a
# deliverable, a fixture's host program), built before the target; through
# a test library they come with every program that links it, so that a
# test built alone (its folder's target, a partial build) finds them.
function(q_test_depends target)
  if(ARGN)
    add_dependencies(${target} ${ARGN})
  endif()
endfunction()

# q_add_test(test program filter): one CTest entry of q_test (whose
# arguments it reads) running `program` with the GoogleTest filter given
# (empty: all of its tests).
macro(q_add_test test program filter)
  add_test(NAME ${test} COMMAND ${program} --gtest_brief=1)
  set_tests_properties(${test} PROPERTIES WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set(locks ${A_LOCKS})
  set(env)
  if(NOT "${filter}" STREQUAL "")
    list(APPEND env "GTEST_FILTER=${filter}")
  endif()
  if(Q_WINDOWS)
    q_test_lane(${test} lane)
    if(lane EQUAL 2)
      list(APPEND env "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix2" "Q_LANE=2")
    else()
      list(APPEND env "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix")
    endif()
    list(APPEND env "WINEDEBUG=-all" "Q_TEST_TREE=${CMAKE_BINARY_DIR}")
    if(A_SPOOLER)
      # Wine's drive Z: is the Unix root.
      list(APPEND env "WINEDLLOVERRIDES=winspool.drv=n" "QSPOOL_DIR=Z:${CMAKE_BINARY_DIR}/spooldb/${test}")
      # Every such test may install files into the prefix's one driver
      # folder (and keep them loaded): they take turns.
      list(APPEND locks driver_folder)
    endif()
  endif()
  if(env)
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "${env}")
  endif()
  q_test_limit(${test} ${A_TIMEOUT})
  if(A_DISPLAY)
    # One window test on the X server at a time: screenshots copy the screen
    # and focus goes to the active window, so another test's windows on top
    # would land in the picture or take the keys.
    list(APPEND locks display)
  endif()
  if(locks)
    q_test_locks(${test} ${locks})
  endif()
  if(A_DISPLAY)
    # By hand, ctest -L lane2 runs the second lane's window tests.
    set(labels display)
    if(Q_WINDOWS)
      list(APPEND labels lane${lane})
    endif()
    set_tests_properties(${test} PROPERTIES LABELS "${labels}")
  endif()
  if(Q_WINDOWS)
    if(A_DISPLAY)
      set_property(GLOBAL APPEND PROPERTY Q_WINDOW_TESTS ${test})
    endif()
    if(lane EQUAL 2)
      # The name as it is now: a deferred call's arguments are read when it runs.
      cmake_language(EVAL CODE "cmake_language(DEFER CALL q_lane1_properties [[${test}]])")
    endif()
  endif()
endmacro()

# q_test_locks(test lock...): the resources a test shares with others (see
# q_test's LOCKS), which then take turns; called after its ENVIRONMENT is
# set. What the driver folder and the shared objects hold must be as the
# prefix has them for the next test, whatever way this one ends: the
# environment tells cmake/wine-run.sh which it took.
# A resource that lives in the prefix or on the X server is taken under its
# lane's name (see Q_LANE_LOCKS); a window test (the display lock) also tells
# wine-run.sh, which has it take its turn on the X server it runs on.
function(q_test_locks test)
  q_test_lane(${test} lane)
  set(locks)
  foreach(lock ${ARGN})
    string(REGEX REPLACE "2$" "" plain "${lock}")
    if(plain IN_LIST Q_LANE_LOCKS)
      set(lock ${plain})
      if(lane EQUAL 2)
        set(lock ${plain}2)
      endif()
    endif()
    list(APPEND locks ${lock})
  endforeach()
  list(REMOVE_DUPLICATES locks)
  set_tests_properties(${test} PROPERTIES RESOURCE_LOCK "${locks}")
  if(Q_WINDOWS AND ("driver_folder" IN_LIST locks OR "driver_folder2" IN_LIST locks))
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "Q_DRIVER_FOLDER_TAKEN=1")
  endif()
  if(Q_WINDOWS AND ("shared_objects" IN_LIST locks OR "shared_objects2" IN_LIST locks))
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "Q_SHARED_OBJECTS_TAKEN=1")
  endif()
  if(Q_WINDOWS AND ("display" IN_LIST locks OR "display2" IN_LIST locks))
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "Q_DISPLAY_TEST=1")
  endif()
endfunction()

# Every test has a time limit, so that a hung program fails the test command
# within minutes and is named there instead of holding it for ever. The
# default leaves room for the slowest program on a loaded two-core machine;
# q_test's TIMEOUT raises it for a program known to be slower.
set(Q_TEST_TIMEOUT 600)

# q_test_limit(test [seconds]): the test's time limit (default
# Q_TEST_TIMEOUT); called wherever a test is added, after its ENVIRONMENT is
# set. Under Wine, CTest's limit would end only the shell that runs the
# program: cmake/wine-run.sh reads the limit from Q_TEST_TIMEOUT and ends the
# program itself shortly before. The test's name goes with it (Q_TEST_NAME):
# a test program that runs no test names the part that ran it
# (platform/testsupport/test_main.cpp).
function(q_test_limit test)
  set(limit ${Q_TEST_TIMEOUT})
  if(ARGC GREATER 1)
    set(limit ${ARGV1})
  endif()
  set_tests_properties(${test} PROPERTIES TIMEOUT ${limit})
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "Q_TEST_NAME=${test}")
  if(Q_WINDOWS)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "Q_TEST_TIMEOUT=${limit}")
  endif()
endfunction()

# q_testlib(name SOURCES ... [APART ...] [LIBS ...] [DEPENDS targets]): a static library
# of test helpers (fixtures, fakes, reference models) that test programs and
# benchmarks link; built wherever tests are, with GoogleTest's header at
# hand. DEPENDS, as q_test's: what its helpers start or load, built with
# every program that links it.
function(q_testlib name)
  cmake_parse_arguments(A "" "" "SOURCES;APART;LIBS;DEPENDS" ${ARGN})
  if(NOT Q_TESTS)
    return()
  endif()
  add_library(${name} STATIC ${A_SOURCES} ${A_APART})
  q_keep_apart(${A_APART})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  q_test_depends(${name} ${A_DEPENDS})
  if(Q_WINDOWS)
    target_compile_options(${name} PRIVATE --q-posix-runtime)
    target_include_directories(${name} PUBLIC /usr/src/googletest/googletest/include)
  else()
    target_link_libraries(${name} PUBLIC GTest::gtest)
  endif()
endfunction()

# q_tool(name SOURCES ... [LIBS ...]): a native program of tools/ (generators,
# decoders, demos); never part of a deliverable.
function(q_tool name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(Q_WINDOWS)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
endfunction()

# q_bench(name SOURCES ... [LIBS ...]): a Google Benchmark program (native
# release tree only, see scripts/bench.sh).
function(q_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(Q_WINDOWS OR NOT Q_BENCH)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# q_fuzz(name SOURCES ... [LIBS ...] [DEFINES ...]): a libFuzzer target
# (fuzz tree only, see scripts/fuzz.sh); listed in fuzz_targets.txt. Every
# target links fuzz/'s support (input reader, seeds, virtual time).
function(q_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;DEFINES" ${ARGN})
  if(NOT Q_FUZZ OR Q_WINDOWS)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE ${A_DEFINES})
  target_link_libraries(${name} PRIVATE qfuzzsupport ${A_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY Q_FUZZ_TARGETS ${name})
endfunction()

