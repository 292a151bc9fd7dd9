// The Tresslin component, for the programs that host it: the EncodeService
// class with its dual interface IEncodeService, the class's identifiers and
// ProgIDs, the values of its TextAlign and OutputOptions properties, the
// module's entry points, and the component runtime a host creates and drives
// it with: CoCreateInstance and CLSIDFromProgID, BSTR and VARIANT calls,
// IDispatch, and the HRESULT codes by name.
//
// A host creates the object by ProgID ("Tresslin.EncodeService", once the
// module is registered) or straight from the module's file, and then calls
// InitWorkspace, sets properties, calls Encode2File with a file name and
// FreeWorkspace, through the virtual table or by name through IDispatch.
// Text crosses the interface as BSTR (UTF-16); the BSTRs a getter returns
// are the caller's to free with SysFreeString.
#pragma once

#include <tresslin/export.h>
#include <tresslin/identifiers.h>
#include <tresslin/iencode_service.h>
#include <tresslin/com/bstr.h>
#include <tresslin/com/hresult.h>
#include <tresslin/com/hresult_name.h>
#include <tresslin/com/oaidl.h>
#include <tresslin/com/objbase.h>
#include <tresslin/com/variant.h>

// Values of the TextAlign property: one horizontal and one vertical choice,
// combined with |. TOP puts the text above the bars, BOTTOM below them,
// VCENTER over their middle; the text shows inside the border bands.
namespace TextAlign {
constexpr LONG LEFT = 0x0;
constexpr LONG CENTER = 0x1;
constexpr LONG RIGHT = 0x2;
constexpr LONG TOP = 0x0;
constexpr LONG VCENTER = 0x4;
constexpr LONG BOTTOM = 0x8;
}  // namespace TextAlign

// Values of the OutputOptions property: the bars drawn in the border bands.
namespace OutputOptions {
constexpr SHORT NONE = 0;
constexpr SHORT BIND = 2;  // bars above and below the symbol
constexpr SHORT BOX = 4;   // bars on all four sides
}  // namespace OutputOptions

// The module's entry points. The runtime finds them by name when it loads the
// module for CoCreateInstance or register_module; a program linked with the
// module may call them directly as well.
extern "C" {
TRESSLIN_API HRESULT DllCanUnloadNow();
TRESSLIN_API HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object);
TRESSLIN_API HRESULT DllRegisterServer();
TRESSLIN_API HRESULT DllUnregisterServer();
}
