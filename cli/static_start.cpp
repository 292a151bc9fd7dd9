// Start-up of the statically linked program. Its C library reads
// /proc/self/exe at every start, to expand $ORIGIN in the paths of shared
// libraries it might load; the first look into /proc of a new process costs
// it some 25 us. This program loads no library by such a path (runs that
// load a module are handed to tresslin-dynamic), so the origin is given as
// unknown, the value the C library keeps when that look fails.
extern "C" const char* _dl_get_origin() { return reinterpret_cast<const char*>(-1); }
