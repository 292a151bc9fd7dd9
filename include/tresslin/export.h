/* TRESSLIN_API: the mark of everything the Tresslin module exports. The
   module is built with hidden visibility, so a class or function without the
   mark stays inside it. Programs that use the module see the same mark on the
   declarations of the installed headers; it changes nothing for them. */
#pragma once

#define TRESSLIN_API __attribute__((visibility("default")))
