/* The program's code that runs while its window is shown, first.
 *
 * The kernel maps a file's code 64 KiB around each page first run, so every
 * 64 KiB stretch that holds any code that runs is resident. In link order,
 * that code was spread over all of the program's 180 KiB, and all of it
 * was resident; gathered here ahead of the rest of .text it is 81 KiB, and
 * 88 KiB of the code is resident with the window shown.
 *
 * The list names whole objects (they are not built a section per function):
 * those with any code run from the start to the end of a run that opens
 * the window and is closed (valgrind --tool=callgrind --dump-instr=yes, each
 * instruction's address looked up in the link map). An object left off
 * costs memory, never correctness: its code stays where it was.
 *
 * Read beside the default linker script (INSERT), by cmake/CodeOrder.cmake.
 */
SECTIONS
{
  .text.first :
  {
    /* Every object's static constructors run as the file is loaded. */
    *(.text.startup .text.startup.*)
    /* The program's own objects. */
    */KestrilonGUI.dir/runtime/terminate_report.cpp.o(.text .text.*)
    */KestrilonGUI.dir/startup/main.cpp.o(.text .text.*)
    */KestrilonGUI.dir/startup/standard_output.cpp.o(.text .text.*)
    *libkestrilon_elf_check.a:elf_check.cpp.o(.text .text.*)
    *libkestrilon_exec.a:exec_library.cpp.o(.text .text.*)
    *libkestrilon_exec.a:gate.cpp.o(.text .text.*)
    *libkestrilon_exec.a:registry.cpp.o(.text .text.*)
    *libkestrilon_exec.a:signals.cpp.o(.text .text.*)
    *libkestrilon_dos.a:command_line.cpp.o(.text .text.*)
    *libkestrilon_dos.a:command_runner.cpp.o(.text .text.*)
    *libkestrilon_dos.a:dos_library.cpp.o(.text .text.*)
    *libkestrilon_dos.a:failures.cpp.o(.text .text.*)
    *libkestrilon_dos.a:tool_watch.cpp.o(.text .text.*)
    *libkestrilon_program.a:exec.cpp.o(.text .text.*)
    *libkestrilon_program.a:gadget_rules.cpp.o(.text .text.*)
    *libkestrilon_program.a:main.cpp.o(.text .text.*)
    *libkestrilon_program.a:options.cpp.o(.text .text.*)
    *libkestrilon_program.a:startup.cpp.o(.text .text.*)
    *libkestrilon_program.a:toolkit.cpp.o(.text .text.*)
    *libkestrilon_program.a:window.cpp.o(.text .text.*)
    *libkestrilon_program.a:window_observer.cpp.o(.text .text.*)
    /* The C and C++ runtimes' and the start files'. */
    */Scrt1.o(.text .text.*)
    */crtbeginS.o(.text .text.*)
    *libc_nonshared.a:atexit.oS(.text .text.*)
    *libstdc++.a:del_op.o(.text .text.*)
    *libstdc++.a:del_ops.o(.text .text.*)
    *libstdc++.a:eh_alloc.o(.text .text.*)
    *libstdc++.a:eh_terminate.o(.text .text.*)
    *libstdc++.a:new_op.o(.text .text.*)
    /* The code run as the file is unloaded, at the process's end: placed
     * after .text, it was the one page run in the last 64 KiB of the code. */
    KEEP (*(SORT_NONE(.fini)))
  }
}
INSERT BEFORE .text;
