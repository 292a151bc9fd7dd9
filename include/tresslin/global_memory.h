// Movable global memory blocks, as the platform's kernel hands them out for
// the clipboard: a block is named by a handle and reached through
// GlobalLock, which counts its locks until GlobalUnlock.
//
// Every handle is checked: a null, released or made-up handle makes the call
// fail with the platform's failure value and changes nothing. All calls may
// be made from any thread.
#pragma once

#include <tresslin/export.h>
#include <tresslin/win_types.h>

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// A block of bytes bytes, zeroed whatever the flags; null when flags hold
// anything but GMEM_MOVEABLE and GMEM_ZEROINIT (fixed blocks, whose handle
// is their address, are not offered), for 2 GiB or more (as in a 32-bit
// process) or when the memory cannot be had. A block of 0 bytes exists but
// cannot be locked.
TRESSLIN_API HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's first byte, and one more lock; null for a bad handle or a
// block of 0 bytes.
TRESSLIN_API LPVOID GlobalLock(HGLOBAL block);
// One lock fewer; TRUE while the block stays locked, FALSE once it is not
// (and for a bad handle or a block that was not locked).
TRESSLIN_API BOOL GlobalUnlock(HGLOBAL block);
// The block's size in bytes; 0 for a bad handle.
TRESSLIN_API SIZE_T GlobalSize(HGLOBAL block);
// Releases the block: null on success (and for null), the handle itself
// when it is bad or the block is still locked, so that no pointer from
// GlobalLock outlives its block.
TRESSLIN_API HGLOBAL GlobalFree(HGLOBAL block);
