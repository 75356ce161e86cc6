/* The FLTK part's code that runs while the program's window is shown, first.
 *
 * The kernel maps a file's code 64 KiB around each page first run, so every
 * 64 KiB stretch that holds any code that runs is resident. In archive
 * order, that code was spread over all of the part's 490 KiB, and all of
 * it was resident; gathered here ahead of the rest of .text it is 173 KiB,
 * and 184 KiB of the code is resident with the window shown.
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
    */console_window.dir/console_handler_library.cpp.o(.text .text.*)
    */intuisup_toolkit.dir/gadgets.cpp.o(.text .text.*)
    */intuisup_toolkit.dir/intuisup_library.cpp.o(.text .text.*)
    */intuisup_toolkit.dir/labels.cpp.o(.text .text.*)
    */intuisup_toolkit.dir/messages.cpp.o(.text .text.*)
    */intuisup_toolkit.dir/paste.cpp.o(.text .text.*)
    */intuisup_toolkit.dir/screen.cpp.o(.text .text.*)
    */intuisup_toolkit.dir/text_widget.cpp.o(.text .text.*)
    */intuisup_toolkit.dir/widgets.cpp.o(.text .text.*)
    */intuisup_toolkit.dir/window.cpp.o(.text .text.*)
    */kestrilon_fltk_part.dir/__/runtime/terminate_report.cpp.o(.text .text.*)
    */kestrilon_fltk_part.dir/activation.cpp.o(.text .text.*)
    */kestrilon_fltk_part.dir/fltk_internals.cpp.o(.text .text.*)
    */kestrilon_fltk_part.dir/placement.cpp.o(.text .text.*)
    *libkestrilon_fltk_display.a:display.cpp.o(.text .text.*)
    *libkestrilon_fltk_display.a:program_icon.cpp.o(.text .text.*)
    *libkestrilon_fltk_display.a:toolkit_options.cpp.o(.text .text.*)
    *libkestrilon_fltk_scale.a:bevels.cpp.o(.text .text.*)
    *libkestrilon_fltk_scale.a:display_look.cpp.o(.text .text.*)
    *libkestrilon_fltk_scale.a:scale.cpp.o(.text .text.*)
    *libkestrilon_fltk_scale.a:window_manager.cpp.o(.text .text.*)
    *libkestrilon_fltk_selection.a:drop_reader.cpp.o(.text .text.*)
    *libkestrilon_fltk_selection.a:selection_reader.cpp.o(.text .text.*)
    *libkestrilon_terminal_screen.a:output_bytes.cpp.o(.text .text.*)
    *libkestrilon_text.a:utf8.cpp.o(.text .text.*)
    /* FLTK's. */
    *libfltk.a:Fl.o(.text .text.*)
    *libfltk.a:Fl_Box.o(.text .text.*)
    *libfltk.a:Fl_Button.o(.text .text.*)
    *libfltk.a:Fl_Device.o(.text .text.*)
    *libfltk.a:Fl_Double_Window.o(.text .text.*)
    *libfltk.a:Fl_Group.o(.text .text.*)
    *libfltk.a:Fl_Image.o(.text .text.*)
    *libfltk.a:Fl_Input.o(.text .text.*)
    *libfltk.a:Fl_Input_.o(.text .text.*)
    *libfltk.a:Fl_Pixmap.o(.text .text.*)
    *libfltk.a:Fl_Tooltip.o(.text .text.*)
    *libfltk.a:Fl_Widget.o(.text .text.*)
    *libfltk.a:Fl_Window.o(.text .text.*)
    *libfltk.a:Fl_Window_shape.o(.text .text.*)
    *libfltk.a:Fl_compose.o(.text .text.*)
    *libfltk.a:Fl_get_system_colors.o(.text .text.*)
    *libfltk.a:Fl_x.o(.text .text.*)
    *libfltk.a:fl_boxtype.o(.text .text.*)
    *libfltk.a:fl_color.o(.text .text.*)
    *libfltk.a:fl_draw_pixmap.o(.text .text.*)
    *libfltk.a:fl_font.o(.text .text.*)
    *libfltk.a:fl_labeltype.o(.text .text.*)
    *libfltk.a:fl_line_style.o(.text .text.*)
    *libfltk.a:fl_rect.o(.text .text.*)
    *libfltk.a:fl_utf.o(.text .text.*)
    *libfltk.a:fl_utf8.o(.text .text.*)
    *libfltk.a:screen_xywh.o(.text .text.*)
    /* The C and C++ runtimes' and the start files'. */
    */crtbeginS.o(.text .text.*)
    *libstdc++.a:del_op.o(.text .text.*)
    *libstdc++.a:del_ops.o(.text .text.*)
    *libstdc++.a:del_opv.o(.text .text.*)
    *libstdc++.a:eh_alloc.o(.text .text.*)
    *libstdc++.a:eh_terminate.o(.text .text.*)
    *libstdc++.a:guard.o(.text .text.*)
    *libstdc++.a:new_op.o(.text .text.*)
    *libstdc++.a:new_opnt.o(.text .text.*)
    *libstdc++.a:new_opv.o(.text .text.*)
    /* The code run as the file is unloaded, at the process's end: placed
     * after .text, it was the one page run in the last 64 KiB of the code. */
    KEEP (*(SORT_NONE(.fini)))
  }
}
INSERT BEFORE .text;
