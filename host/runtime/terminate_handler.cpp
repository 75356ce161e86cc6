// What ends the process when the C++ runtime terminates it (an exception
// nothing catches: in practice std::bad_alloc from a container). The
// runtime's own handler prints the same and demangles the exception's type,
// which links its whole demangler (37 KiB of code) into the program and into
// the FLTK part, each with its own runtime: here the type is printed as the
// runtime names it. Defining the handler's variable keeps the runtime's
// definition, and with it the demangler, out of the link.
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <typeinfo>

namespace {

[[noreturn]] void report_and_abort()
{
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type != nullptr) {
        std::fprintf(stderr, "KestrilonGUI: ended by an exception nothing handles (type %s)\n", type->name());
    } else {
        std::fputs("KestrilonGUI: ended by the C++ runtime (terminate)\n", stderr);
    }
    std::abort();
}

}  // namespace

namespace __cxxabiv1 {
extern std::terminate_handler __terminate_handler;
std::terminate_handler __terminate_handler = report_and_abort;
}  // namespace __cxxabiv1
