#include "host/intuisup/window.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>

#include "host/intuisup/gadgets.h"
#include "host/intuisup/latin1.h"

// The window reads the gadgets' shortcut letters: the focused gadget and its
// parents did not take the key, so FLTK offers it as a shortcut here.
class MainWindow : public Fl_Double_Window {
public:
    MainWindow(HostWindow& host, const WindowDef& def)
        : Fl_Double_Window(def.left, def.top, def.width, def.height), host_(host)
    {
    }

    int handle(int event) override
    {
        if (event == FL_SHORTCUT && host_.shown != nullptr && !Fl::event_state(FL_CTRL | FL_META)) {
            const int key = Fl::event_key();
            if (key >= 'a' && key <= 'z' &&
                use_shortcut(*host_.shown, static_cast<char>(key), Fl::event_state(FL_ALT) != 0,
                             Fl::event_state(FL_SHIFT) != 0)) {
                return 1;
            }
        }
        return Fl_Double_Window::handle(event);
    }

private:
    HostWindow& host_;
};

namespace {

// WaitPort's pump: one round of FLTK's event handling; false once no window
// is left to send anything.
bool pump_fltk(MsgPort*, void*)
{
    return Fl::wait() != 0;
}

// The close gadget and the window manager's close only report; Escape,
// which FLTK also routes here, is no close request.
void close_requested(Fl_Widget*, void* data)
{
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) {
        return;
    }
    queue_message(*static_cast<HostWindow*>(data), CLASS_CLOSE_WINDOW, 0, 0);
}

}  // namespace

HostWindow* open_host_window(const WindowDef& def)
{
    auto* window = new HostWindow;
    window->port = &window->message_port;
    window->message_port.pump = pump_fltk;
    Fl_Group* const current = Fl_Group::current();
    Fl_Group::current(nullptr);
    window->widget = new MainWindow(*window, def);
    window->widget->end();
    Fl_Group::current(current);
    window->widget->copy_label(latin1_to_utf8(def.title).c_str());
    window->widget->callback(close_requested, window);
    window->widget->show();
    // FLTK moves a new window clear of a window manager's frame; the
    // definition's place is the window's own, as without a frame.
    window->widget->position(def.left, def.top);
    Fl::flush();
    return window;
}

void close_host_window(HostWindow* window)
{
    if (window->shown != nullptr) {
        hide_gadget_list(*window->shown);
    }
    while (void* message = take_message(window->message_port)) {
        delete static_cast<ToolkitMessage*>(message);
    }
    window->widget->hide();
    delete window->widget;   // and the bevel boxes in it
    Fl::flush();
    delete window;
}

void add_bevel_boxes(HostWindow& window, const BevelBoxDef* boxes)
{
    for (const BevelBoxDef* box = boxes; box->style != 0; ++box) {
        // Recessed, and first among the window's widgets, so that what it frames lies on top.
        auto* frame = new Fl_Box(FL_DOWN_FRAME, box->left, box->top, box->width, box->height, nullptr);
        window.widget->insert(*frame, 0);
        frame->redraw();
    }
}

void queue_message(HostWindow& window, std::uint32_t msg_class, std::uint16_t code, Register value)
{
    put_message(window.message_port, new ToolkitMessage{msg_class, code, value});
}

void reply_message(ToolkitMessage* message)
{
    delete message;
}
