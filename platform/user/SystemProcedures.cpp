// Procedures of the user library that programs bind by name at run time, so that they can still
// start on systems that lack them (GetProcAddress on the "USER32.DLL" pseudo module).
#include "platform/base/Module.h"
#include "platform/user/Window.h"

namespace {

struct UserProcedures {
  UserProcedures() {
    RegisterSystemProcedure("user32.dll", "SetLayeredWindowAttributes",
                            reinterpret_cast<FARPROC>(&SetLayeredWindowAttributes));
    RegisterSystemProcedure("user32.dll", "GetLayeredWindowAttributes",
                            reinterpret_cast<FARPROC>(&GetLayeredWindowAttributes));
  }
};

const UserProcedures g_userProcedures;

}  // namespace
