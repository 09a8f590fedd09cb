# langmon_device_library(<name> [STATUS_MONITOR]): one build of langmon's
# device library (Windows trees), a static library of the same sources for
# every program that carries it: langmon itself, and with STATUS_MONITOR the
# status monitor's build (ANSI texts, Lingua from the system directory, the
# user's default language). Consumers see the build's options through the
# library's public definitions. The portable core (langmon_core) is one
# library for all builds.
function(langmon_device_library name)
  cmake_parse_arguments(A "STATUS_MONITOR" "" "" ${ARGN})
  if(NOT Q_WINDOWS)
    return()
  endif()
  set(dir ${PROJECT_SOURCE_DIR}/printer/langmon/shell)
  q_winlib(${name}
    SOURCES
      ${dir}/device_io.cpp
      ${dir}/device_lock.cpp
      ${dir}/job_mapping.cpp
      ${dir}/mlg.cpp
      ${dir}/pattern_spool.cpp
      ${dir}/printer_info.cpp
      ${dir}/registry.cpp
      ${dir}/security.cpp
      ${dir}/setup_message_box.cpp
      ${dir}/skip_mask.cpp
      ${dir}/status.cpp
      ${dir}/usb_port_advice.cpp
    APART ${dir}/status_host.cpp
    LIBS langmon_core langmon_usbpath winspool)
  if(A_STATUS_MONITOR)
    target_sources(${name} PRIVATE ${dir}/status_monitor.cpp)
    target_compile_definitions(${name} PUBLIC LANGMON_STATUS_MONITOR)
  endif()
endfunction()
