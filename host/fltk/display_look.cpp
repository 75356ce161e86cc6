/*
 * Hands out one static record by reference, so callers' writes persist.
 */
#include "host/fltk/display_look.h"

namespace {

DisplayLook look;

}  // namespace

DisplayLook& display_look()
{
    return look;
}
